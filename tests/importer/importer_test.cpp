// Tests of the lexicon importer: a small triples file is imported into a
// scratch base directory, the base is built by the program's own base
// build, and every form is analysed as the file analysis analyses a word,
// with proposals off. The interpretations must be the triples' own
// (headword, tag) pairs, read back through the legend.
#include "importer/lexicon_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/engine.h"
#include "base/resident_base.h"
#include "dictionary/resident_dictionary.h"
#include "analysis/special_endings.h"
#include "kep99/kep99.h"
#include "base/record_store.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "shell/analyser_menu.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

using Para = std::pair<std::string, std::string>;  // (headword, tag)
using Pary = std::set<Para>;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct Trojka {
  std::string forma, haslo, tag;  // UTF-8, as the lexicon gives them
};

// The fixture: a feminine paradigm shared by two headwords, a homograph
// (mamy), suppletion (być, dobry), negated participles, a superlative, a
// capitalised headword, and triples the importer must leave out.
const std::vector<Trojka>& lexicon() {
  static const std::vector<Trojka> t = {
      {u8(u8"ryba"), u8(u8"ryba"), "subst:sg:nom:f"},
      {u8(u8"ryby"), u8(u8"ryba"), "subst:sg:gen:f+subst:pl:nom:f"},
      {u8(u8"rybie"), u8(u8"ryba"), "subst:sg:dat:f"},
      {u8(u8"rybą"), u8(u8"ryba"), "subst:sg:inst:f"},
      {u8(u8"rybami"), u8(u8"ryba"), "subst:pl:inst:f"},
      {u8(u8"żaba"), u8(u8"żaba"), "subst:sg:nom:f"},
      {u8(u8"żaby"), u8(u8"żaba"), "subst:sg:gen:f+subst:pl:nom:f"},
      {u8(u8"żabie"), u8(u8"żaba"), "subst:sg:dat:f"},
      {u8(u8"żabą"), u8(u8"żaba"), "subst:sg:inst:f"},
      {u8(u8"żabami"), u8(u8"żaba"), "subst:pl:inst:f"},
      {u8(u8"mama"), u8(u8"mama"), "subst:sg:nom:f"},
      {u8(u8"mamy"), u8(u8"mama"), "subst:sg:gen:f+subst:pl:nom:f"},
      {u8(u8"mieć"), u8(u8"mieć"), "verb:inf:imperf"},
      {u8(u8"mam"), u8(u8"mieć"), "verb:fin:sg:pri:imperf"},
      {u8(u8"mamy"), u8(u8"mieć"), "verb:fin:pl:pri:imperf"},
      {u8(u8"miał"), u8(u8"mieć"), "verb:praet:sg:m1.m2.m3:imperf"},
      {u8(u8"być"), u8(u8"być"), "verb:inf:imperf"},
      {u8(u8"był"), u8(u8"być"), "verb:praet:sg:m1.m2.m3:imperf"},
      {u8(u8"była"), u8(u8"być"), "verb:praet:sg:f:imperf"},
      {u8(u8"jest"), u8(u8"być"), "verb:fin:sg:ter:imperf"},
      {u8(u8"są"), u8(u8"być"), "verb:fin:pl:ter:imperf"},
      {u8(u8"będzie"), u8(u8"być"), "verb:bedzie:sg:ter:imperf"},
      {u8(u8"dobry"), u8(u8"dobry"), "adj:sg:nom.voc:m1.m2.m3:pos"},
      {u8(u8"dobra"), u8(u8"dobry"), "adj:sg:nom.voc:f:pos"},
      {u8(u8"dobra"), u8(u8"dobro"), "subst:sg:gen:n2"},
      {u8(u8"dobro"), u8(u8"dobro"), "subst:sg:nom:n2"},
      {u8(u8"lepszy"), u8(u8"dobry"), "adj:sg:nom.voc:m1.m2.m3:com"},
      {u8(u8"najlepszy"), u8(u8"dobry"), "adj:sg:nom.voc:m1.m2.m3:sup"},
      {u8(u8"pisać"), u8(u8"pisać"), "verb:inf:imperf"},
      {u8(u8"piszący"), u8(u8"pisać"), "pact:sg:nom.voc:m1.m2.m3:imperf:aff"},
      {u8(u8"niepiszący"), u8(u8"pisać"), "pact:sg:nom.voc:m1.m2.m3:imperf:neg"},
      {u8(u8"pisany"), u8(u8"pisać"), "ppas:sg:nom.voc:m1.m2.m3:imperf:aff"},
      {u8(u8"niepisany"), u8(u8"pisać"), "ppas:sg:nom.voc:m1.m2.m3:imperf:neg"},
      {u8(u8"Warszawa"), u8(u8"Warszawa"), "subst:sg:nom:f"},
      {u8(u8"Warszawy"), u8(u8"Warszawa"), "subst:sg:gen:f"},
      {u8(u8"WARSZAWIE"), u8(u8"Warszawa"), "subst:sg:loc:f"},
      {"\xB3\xF3" "d\xBC", "\xA3\xF3" "d\xBC", "subst:sg:nom:f"},  // an ISO-8859-2 line: łódź
  };
  return t;
}

// Lines the importer must leave out, with the counter they raise.
const char* const kZle =
    "K2\tK2\tsubst:sg:nom:m3\n"           // the word reader would read "k"
    "ab'c\tabc\tqub\n"                    // and "abc"
    "ab\ta;b\tqub\n"                      // a mark of the base source
    "hory\tH\xC5\x8Dry\xC5\xAB\tsubst:sg:nom:f\n"  // a headword letter without an ISO-8859-2 byte
    "tylko\tdwa\n"
    "\n";

std::string plik(const std::vector<Trojka>& t, const std::string& reszta = "") {
  std::string s;
  for (const auto& x : t) s += x.forma + "\t" + x.haslo + "\t" + x.tag + "\n";
  return s + reszta;
}

// ISO-8859-2 lower case of a UTF-8 or ISO-8859-2 field, as the importer
// takes headwords.
std::string latin(const std::string& s) {
  bool w = true;
  return imp::malymi(imp::latin2(s, w));
}

// The expected interpretations of every form: the triples' own pairs.
std::map<std::string, Pary> oczekiwane(const std::vector<Trojka>& t) {
  std::map<std::string, Pary> m;
  for (const auto& x : t) {
    std::stringstream tagi(x.tag);
    for (std::string tag; std::getline(tagi, tag, '+');) m[latin(x.forma)].insert({latin(x.haslo), tag});
  }
  return m;
}

class ImporterTest : public ::testing::Test {
 protected:
  ~ImporterTest() override { zamknij(); }

  // Closes the base opened for analysis, so that the next build and
  // opening start afresh.
  void zamknij() { silnik.reset(); }

  // Imports the text, builds the base and opens it for analysis.
  void importuj(const std::string& tekst, int ciag = 128, imp::Wielkosc wielkosc = imp::Wielkosc::male) {
    writefile(s.path("trojki.tsv"), tekst);
    std::FILE* f = std::fopen(s.path("trojki.tsv").c_str(), "r");
    ASSERT_NE(f, nullptr);
    imp::Opcje o;
    o.ciag = ciag;
    o.postep = false;
    o.wielkosc = wielkosc;
    {
      Capture out;
      ASSERT_EQ(imp::importuj(f, s.dir() + "/", o, r), 1);
      EXPECT_EQ(out.text(), "");
    }
    std::fclose(f);
    // The import built its base itself; the base menu's build of the same
    // source makes it byte for byte.
    const std::string rekordy = readfile(s.path("baza.kep")), hash = readfile(s.path("baza.hsh"));
    {
      Capture out;
      Sesja sesja;
      budujbaze(sesja);
      komunikaty = out.text();
    }
    EXPECT_EQ(readfile(s.path("baza.kep")), rekordy);
    EXPECT_EQ(readfile(s.path("baza.hsh")), hash);
    legenda();
    const Status st = Silnik::otworz(katbaza, silnik);
    ASSERT_TRUE(st.ok()) << st.latin2_message();
    ASSERT_EQ(silnik->slownik().ile(), r.pary);  // the importer's dictionary, opened for lookups
  }

  void legenda() {
    std::stringstream in(readfile(s.path("legenda.txt")));
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("g\t", 0) != 0) continue;
      const std::size_t t = l.find('\t', 2);
      tag[l.substr(2, t - 2)] = l.substr(t + 1);
    }
  }

  // The interpretations of one word, as the file analysis collects them.
  Pary interpretacje(const std::string& slowo) {
    Analiza a(silnik->baza(), silnik->slownik());
    kandydaci(a, slowo.c_str());
    kep::analizujkandydatow(a);
    Pary p;
    kody.clear();
    for (int i = 0; i < a.ilewyn; ++i) {
      EXPECT_EQ(a.wynik[i].mark, '+') << slowo;
      const auto t = tag.find(a.wynik[i].gram);
      EXPECT_NE(t, tag.end()) << a.wynik[i].gram;
      p.insert({a.wynik[i].haslo, t == tag.end() ? std::string() : t->second});
      kody[t == tag.end() ? std::string() : t->second] = a.wynik[i].desc;
    }
    return p;
  }

  // The pairs of the dictionary file: (headword, code).
  std::vector<std::pair<std::string, std::string>> slownik() {
    std::vector<std::pair<std::string, std::string>> w;
    const std::string d = readfile(s.path("slow98.kep"));
    for (std::size_t p = 0; p + kSlowRekord <= d.size(); p += kSlowRekord) {
      const std::string rec = d.substr(p, kSlowRekord);
      const std::size_t b = rec.find(' ');
      w.emplace_back(rec.substr(0, b), rec.substr(b + 1, rec.find('\0') - b - 1));
    }
    return w;
  }

  // The lines of baza.x that are records: key, desc, lemma.
  std::vector<std::vector<std::string>> zrodlo() {
    std::vector<std::vector<std::string>> w;
    std::stringstream in(readfile(s.path("baza.x")));
    for (std::string l; std::getline(in, l);) {
      if (l.empty() || l[0] != ';') continue;
      std::vector<std::string> pola;
      std::stringstream ls(l.substr(1));
      for (std::string p; std::getline(ls, p, ';');) pola.push_back(p);
      w.push_back(pola);
    }
    return w;
  }

  Scratch s;
  std::unique_ptr<Silnik> silnik;  // the base built, opened for analysis
  imp::Raport r;
  std::string komunikaty;
  std::map<std::string, std::string> tag;  // gram -> tag
  std::map<std::string, std::string> kody;  // tag -> code, of the last interpretacje
};

TEST(ImporterTextTest, FieldsAsKep99ReadsThem) {
  const struct {
    std::string wejscie;
    std::string latin2;  // the field in ISO-8859-2 (literals here are ISO-8859-2)
    bool wszystko;
    std::string malymi, czytnik;
  } przypadki[] = {
      {u8(u8"Łódź"), "Łódź", true, "łódź", "łódź"},
      {"\xA3\xF3" "d\xBC", "Łódź", true, "łódź", "łódź"},  // already ISO-8859-2
      {u8(u8"ŻÓŁW"), "ŻÓŁW", true, "żółw", "żółw"},
      {u8(u8"Über"), "Über", true, "über", "ber"},
      {u8(u8"Hōryū"), "Hry", false, "hry", "hry"},  // no ISO-8859-2 byte for ō, ū
      {u8(u8"e-mail"), "e-mail", true, "e-mail", "email"},
      {"\xC5", "\xC5", true, "\xE5", ""},  // a cut UTF-8 sequence is ISO-8859-2 (Ĺ)
  };
  for (const auto& p : przypadki) {
    bool w = true;
    const std::string l = imp::latin2(p.wejscie, w);
    EXPECT_EQ(l, p.latin2) << p.wejscie;
    EXPECT_EQ(w, p.wszystko) << p.wejscie;
    EXPECT_EQ(imp::malymi(l), p.malymi) << p.wejscie;
    EXPECT_EQ(imp::jakczytnik(l), p.czytnik) << p.wejscie;
  }
  const struct {
    const char* tag;
    bool wprost;
  } tagi[] = {{"adv:com", true},   {"prep:gen:wok", false}, {"qub", true}, {"siebie:acc", true},
              {"subst:sg:nom:m1", false}, {"a+b", false}, {"", false}, {"Adv", false}};
  for (const auto& t : tagi) EXPECT_EQ(imp::tagwprost(t.tag), t.wprost) << t.tag;
  // The part of speech that opens a paradigm's code.
  const struct {
    const char* tag;
    const char* czesc;
  } czesci[] = {{"subst:sg:nom:m1", "subst"}, {"depr:pl:nom:m2", "subst"},     {"verb:inf:imperf", "verb"},
                {"pact:sg:nom:m1:imperf:aff", "verb"}, {"ger:sg:nom:n2:perf:aff", "verb"}, {"pcon:imperf", "verb"},
                {"adj:sg:nom:m1:pos", "adj"},      {"adja", "adj"},               {"adjp", "adj"},
                {"adv:com", "adv"},                {"prep:gen:wok", "prep"},      {"ppron12:sg:nom:m1:pri", "ppron12"},
                {"qub", "qub"},                    {"Qub:x", "ub"},               {":x", "x"}};
  for (const auto& c : czesci) EXPECT_EQ(imp::czescmowy(c.tag), c.czesc) << c.tag;
}

TEST_F(ImporterTest, AnalysisGivesTheLexiconsOwnPairs) {
  importuj(plik(lexicon(), kZle));
  EXPECT_EQ(komunikaty.find("Usterka"), std::string::npos) << komunikaty;
  EXPECT_EQ(komunikaty.find("pomijam"), std::string::npos) << komunikaty;

  const auto oczek = oczekiwane(lexicon());
  for (const auto& [forma, pary] : oczek) {
    if (forma == "najlepszy") continue;
    EXPECT_EQ(interpretacje(forma), pary) << forma;
  }
  // A superlative: its own pair, and what the form without "naj" gives,
  // which the analysis tries first.
  Pary naj = oczek.at("najlepszy");
  naj.insert(oczek.at("lepszy").begin(), oczek.at("lepszy").end());
  EXPECT_EQ(interpretacje("najlepszy"), naj);

  // Words the lexicon does not have get nothing, though they end as its
  // paradigms do; so do the forms it left out.
  for (const char* w : {"kobami", "rybach", "dobrami", "mamie", "k", "abc", "ab", "hory", "tylko", "niepisa"})
    EXPECT_EQ(interpretacje(w), Pary()) << w;

  EXPECT_EQ(r.wiersze, static_cast<long>(lexicon().size()) + 5);
  EXPECT_EQ(r.zlewiersze, 1);
  EXPECT_EQ(r.zlehasla, 2);
  EXPECT_EQ(r.zleformy, 2);
  EXPECT_EQ(r.pominiete, 0);
  EXPECT_EQ(r.wielkosc, 0);
  EXPECT_EQ(r.hasla, 10);  // ryba żaba mama mieć być dobry dobro pisać warszawa łódź
  EXPECT_EQ(r.wpisy, 10);  // each of one part of speech
  EXPECT_EQ(r.nieosiagalne, 0);
  EXPECT_EQ(r.pary, r.wpisy);
}

TEST_F(ImporterTest, BaseSourceAndDictionaryKeepTheProgramsLimits) {
  importuj(plik(lexicon()));
  const auto linie = zrodlo();
  ASSERT_EQ(static_cast<long>(linie.size()), r.rekordy);
  EXPECT_EQ(silnik->baza().ile(), r.rekordy);  // the build took every line
  std::set<std::string> zamkniete;
  std::string poprzedni;
  for (const auto& l : linie) {
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[3], "/");  // no example forms
    for (int i = 0; i < 3; ++i) EXPECT_LE(l[i].size(), 21u) << l[i];
    EXPECT_NE(l[1].find(' '), std::string::npos);  // code, blank, gram
    EXPECT_LE(l[1].find(' '), 7u);                 // the code fits an interpretation's field
    EXPECT_LE(l[1].size() - l[1].find(' ') - 1, 11u);
    // One key's records stand together.
    if (l[0] != poprzedni) {
      EXPECT_TRUE(zamkniete.insert(l[0]).second) << l[0];
      poprzedni = l[0];
    }
  }
  // The dictionary: one pair per headword, ascending by stringcmp.
  const std::string d = readfile(s.path("slow98.kep"));
  ASSERT_EQ(d.size() % kSlowRekord, 0u);
  EXPECT_EQ(static_cast<long>(d.size() / kSlowRekord), r.pary);
  std::string prev;
  for (std::size_t p = 0; p < d.size(); p += kSlowRekord) {
    const std::string rec = d.substr(p, kSlowRekord);
    const std::string h = rec.substr(0, rec.find(' '));
    if (p > 0) {
      EXPECT_LT(stringcmp(prev.c_str(), h.c_str()), 0) << prev << " " << h;
    }
    prev = h;
  }
}

// Many paradigms ending alike: the tails grow until no run is longer than
// the limit, and the analysis stays exact.
TEST_F(ImporterTest, RunsStayWithinTheLimit) {
  std::vector<Trojka> t;
  const char* litery = "bcdfghklmnprstwz";
  for (int i = 0; i < 16; ++i)
    for (const char* poczatek : {"ko", "lu"}) {  // two headwords to each paradigm
      const std::string temat = std::string(poczatek) + litery[i] + litery[(i * 7) % 16];
      t.push_back({temat + "a", temat + "a", "subst:sg:nom:f"});
      t.push_back({temat + "y", temat + "a", "subst:sg:gen:f"});
      t.push_back({temat + "e", temat + "a", "subst:sg:x" + std::to_string(i)});  // a paradigm of its own
    }
  for (const int ciag : {1000, 3, 1}) {
    importuj(plik(t), ciag);
    EXPECT_EQ(r.paradygmaty, 16);
    if (ciag == 1000)
      EXPECT_EQ(r.najdluzszy, 16);  // "-a" and "-y": one record of each paradigm
    else
      EXPECT_LE(r.najdluzszy, ciag);
    for (const auto& [forma, pary] : oczekiwane(t)) EXPECT_EQ(interpretacje(forma), pary) << forma << " " << ciag;
    EXPECT_EQ(interpretacje("kozzy"), Pary());
    zamknij();
  }
}

// Which spellings a form read in lower case stands for, multi-word
// headwords, hyphenated forms and a headword of two parts of speech, under
// each case policy.
TEST_F(ImporterTest, CasePolicyMultiWordHeadwordsAndHyphens) {
  const std::vector<Trojka> t = {
      {"po", "po", "prep:acc"},  {"po", "po", "prep:loc"},
      {"PO", "PO", "subst:sg:nom:n2"}, {"PO", "PO", "subst:sg:gen:n2"},  // an acronym
      {"w", "w", "prep:loc:nwok"}, {"W", "wat", "brev:npun"},
      {u8(u8"Kraków"), u8(u8"Kraków"), "subst:sg:nom:m3"}, {u8(u8"KRAKÓW"), u8(u8"Kraków"), "subst:sg:nom:m3"},
      {"Krakowa", u8(u8"Kraków"), "subst:sg:gen:m3"},
      {"Ala", "Ala", "subst:sg:nom:f"}, {"Ali", "Ala", "subst:sg:gen:f"}, {"ALA", "ALA", "brev:npun"},
      {"np", u8(u8"na przykład"), "brev:pun"}, {"itd", "i tak dalej", "brev:pun"},
      {"e-mail", "e-mail", "subst:sg:nom:m3"}, {"e-maila", "e-mail", "subst:sg:gen:m3"},
      {"e-mailem", "e-mail", "subst:sg:inst:m3"},
      {"DAT-y", "DAT", "subst:pl:nom:m3"},  // reads as daty, a word of its own
      {"data", "data", "subst:sg:nom:f"}, {"daty", "data", "subst:pl:nom:f"},
      {"do", "do", "prep:gen"}, {"do", "do", "subst:sg:nom:n2"}, {"do", "do", "subst:sg:gen:n2"},
  };
  const Pary po = {{"po", "prep:acc"}, {"po", "prep:loc"}};
  const Pary PO = {{"po", "subst:sg:nom:n2"}, {"po", "subst:sg:gen:n2"}};
  const Pary ala = {{"ala", "subst:sg:nom:f"}}, ALA = {{"ala", "brev:npun"}};
  auto plus = [](Pary a, const Pary& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const struct {
    imp::Wielkosc wielkosc;
    Pary po, w, ala;
    long pominiete;  // triples of another spelling left out
  } przypadki[] = {
      {imp::Wielkosc::male, po, {{"w", "prep:loc:nwok"}}, plus(ala, ALA), 3},
      {imp::Wielkosc::kolejno, po, {{"w", "prep:loc:nwok"}}, ala, 5},
      {imp::Wielkosc::wszystkie, plus(po, PO), {{"w", "prep:loc:nwok"}, {"wat", "brev:npun"}}, plus(ala, ALA), 0},
  };
  for (const auto& p : przypadki) {
    const int nr = static_cast<int>(p.wielkosc);
    importuj(plik(t), 128, p.wielkosc);
    EXPECT_EQ(interpretacje("po"), p.po) << nr;
    EXPECT_EQ(interpretacje("w"), p.w) << nr;
    EXPECT_EQ(interpretacje("ala"), p.ala) << nr;
    EXPECT_EQ(r.wielkosc, p.pominiete) << nr;
    // A form the lexicon has only capitalised is found in lower case.
    EXPECT_EQ(interpretacje(latin(u8(u8"kraków"))), Pary({{latin(u8(u8"kraków")), "subst:sg:nom:m3"}})) << nr;
    EXPECT_EQ(interpretacje("krakowa"), Pary({{latin(u8(u8"kraków")), "subst:sg:gen:m3"}})) << nr;
    EXPECT_EQ(interpretacje("ali"), Pary({{"ala", "subst:sg:gen:f"}})) << nr;
    // A blank of a headword is written '~'.
    EXPECT_EQ(interpretacje("np"), Pary({{latin(u8(u8"na~przykład")), "brev:pun"}})) << nr;
    EXPECT_EQ(interpretacje("itd"), Pary({{"i~tak~dalej", "brev:pun"}})) << nr;
    EXPECT_EQ(r.wielowyrazowe, 2);
    // Hyphenated forms read joined, unless the joined form is a word of its own.
    EXPECT_EQ(interpretacje("email"), Pary({{"e-mail", "subst:sg:nom:m3"}})) << nr;
    EXPECT_EQ(interpretacje("emaila"), Pary({{"e-mail", "subst:sg:gen:m3"}})) << nr;
    EXPECT_EQ(interpretacje("emailem"), Pary({{"e-mail", "subst:sg:inst:m3"}})) << nr;
    EXPECT_EQ(interpretacje("daty"), Pary({{"data", "subst:pl:nom:f"}})) << nr;
    EXPECT_EQ(r.laczone, 3);
    EXPECT_EQ(r.zajete, 1);
    // One pair for each part of speech of a headword, its code opening with
    // the part of speech.
    EXPECT_EQ(interpretacje("do"), Pary({{"do", "prep:gen"}, {"do", "subst:sg:nom:n2"}, {"do", "subst:sg:gen:n2"}}));
    EXPECT_EQ(kody["prep:gen"].rfind("prep", 0), 0u) << kody["prep:gen"];
    EXPECT_EQ(kody["subst:sg:nom:n2"].rfind("subst", 0), 0u) << kody["subst:sg:nom:n2"];
    std::set<std::string> dopary;
    for (const auto& [h, k] : slownik())
      if (h == "do") dopary.insert(k);
    EXPECT_EQ(dopary, std::set<std::string>({kody["prep:gen"], kody["subst:sg:nom:n2"]}));
    EXPECT_EQ(r.nieosiagalne, 0);
    EXPECT_EQ(r.pary, r.wpisy);
    zamknij();
  }
}

// What the case policy leaves out of the base, the table of spellings
// keeps: the filter and the library give a token the readings of its
// spelling as written, else of its lower-case spelling, else of every
// spelling in another case, lemmas as the lexicon writes them; --case
// ignore gives every spelling. The base of each policy holds other
// spellings, so the tokens must get the same readings under all three.
TEST_F(ImporterTest, TokensGetTheReadingsOfTheirSpellingAsWritten) {
  const std::vector<Trojka> t = {
      {"po", "po", "prep:acc"},  {"PO", "PO", "subst:sg:nom:n2"},
      {"w", "w", "prep:loc:nwok"}, {"W", "wat", "brev:npun"},
      {u8(u8"Kraków"), u8(u8"Kraków"), "subst:sg:nom:m3"}, {u8(u8"KRAKÓW"), u8(u8"Kraków"), "subst:sg:nom:m3"},
      {"Ala", "Ala", "subst:sg:nom:f"}, {"ALA", "ALA", "brev:npun"}, {"Ali", "Ala", "subst:sg:gen:f"},
      {"ali", "ali", "conj"},
      {"np", u8(u8"na przykład"), "brev:pun"},
      {"e-mail", "e-mail", "subst:sg:nom:m3"},
      {"DAT-y", "DAT", "subst:pl:nom:m3"}, {"daty", "data", "subst:pl:nom:f"},
      {u8(u8"Müller"), u8(u8"Müller"), "subst:sg:nom:m1"}, {u8(u8"Müllera"), u8(u8"Müller"), "subst:sg:gen:m1"},
      {"polska", "polski", "adj:sg:nom:f:pos"}, {"Polska", "Polska", "subst:sg:nom:f"},
  };
  using Odczyty = std::set<std::pair<std::string, std::string>>;  // (lemma, tag), UTF-8
  const struct {
    std::string token;
    Odczyty dokladnie, dowolnie;  // --case exact, --case ignore
  } przypadki[] = {
      {"po", {{"po", "prep:acc"}}, {{"po", "prep:acc"}, {"PO", "subst:sg:nom:n2"}}},
      {"PO", {{"PO", "subst:sg:nom:n2"}}, {{"po", "prep:acc"}, {"PO", "subst:sg:nom:n2"}}},
      {"Po", {{"po", "prep:acc"}}, {{"po", "prep:acc"}, {"PO", "subst:sg:nom:n2"}}},
      {"W", {{"wat", "brev:npun"}}, {{"w", "prep:loc:nwok"}, {"wat", "brev:npun"}}},
      {u8(u8"kraków"), {{u8(u8"Kraków"), "subst:sg:nom:m3"}}, {{u8(u8"Kraków"), "subst:sg:nom:m3"}}},
      {u8(u8"KRAKÓW"), {{u8(u8"Kraków"), "subst:sg:nom:m3"}}, {{u8(u8"Kraków"), "subst:sg:nom:m3"}}},
      {"ala", {{"Ala", "subst:sg:nom:f"}, {"ALA", "brev:npun"}}, {{"Ala", "subst:sg:nom:f"}, {"ALA", "brev:npun"}}},
      {"Ali", {{"Ala", "subst:sg:gen:f"}}, {{"Ala", "subst:sg:gen:f"}, {"ali", "conj"}}},
      {"ALI", {{"ali", "conj"}}, {{"Ala", "subst:sg:gen:f"}, {"ali", "conj"}}},
      {"np", {{u8(u8"na przykład"), "brev:pun"}}, {{u8(u8"na przykład"), "brev:pun"}}},
      {"e-mail", {{"e-mail", "subst:sg:nom:m3"}}, {{"e-mail", "subst:sg:nom:m3"}}},
      {"email", {{"email", "ign"}}, {{"email", "ign"}}},  // not the lexicon's spelling
      {"DAT-y", {{"DAT", "subst:pl:nom:m3"}}, {{"DAT", "subst:pl:nom:m3"}}},
      {"daty", {{"data", "subst:pl:nom:f"}}, {{"data", "subst:pl:nom:f"}}},
      {u8(u8"Müllera"), {{u8(u8"Müller"), "subst:sg:gen:m1"}}, {{u8(u8"Müller"), "subst:sg:gen:m1"}}},
      {u8(u8"müller"), {{u8(u8"Müller"), "subst:sg:nom:m1"}}, {{u8(u8"Müller"), "subst:sg:nom:m1"}}},
      {"Polska", {{"Polska", "subst:sg:nom:f"}}, {{"Polska", "subst:sg:nom:f"}, {"polski", "adj:sg:nom:f:pos"}}},
  };
  for (imp::Wielkosc w : {imp::Wielkosc::male, imp::Wielkosc::kolejno, imp::Wielkosc::wszystkie}) {
    importuj(plik(t), 128, w);
    zamknij();
    std::unique_ptr<kep99::Engine> e;
    ASSERT_TRUE(kep99::Engine::open(s.dir(), e).ok());
    kep99::Options dowolnie;
    dowolnie.ignore_case = true;
    for (const auto& p : przypadki) {
      for (bool ignoruj : {false, true}) {
        Odczyty o;
        for (const kep99::Reading& r : e->analyse_word(p.token, ignoruj ? dowolnie : kep99::Options{}))
          o.insert({r.lemma, r.tag});
        EXPECT_EQ(o, ignoruj ? p.dowolnie : p.dokladnie) << p.token << " case policy " << static_cast<int>(w)
                                                        << (ignoruj ? " --case ignore" : "");
      }
    }
    // A compound the lexicon does not spell with its hyphens is its parts.
    std::vector<std::string> slowa;
    for (const kep99::Token& k : e->analyse("e-mail DA-ty")) slowa.push_back(k.word);
    EXPECT_EQ(slowa, std::vector<std::string>({"e-mail", "DA", "-", "ty"}));
  }
}

// The table holds every form: a base as the import made it answers a word
// from the table alone, with the readings the search gives; once the
// dictionary or the records are no longer the import's (a merge, a build,
// a copy of the directory), the search answers again.
TEST_F(ImporterTest, TheTableAnswersOnlyForTheBaseItWasMadeWith) {
  std::vector<Trojka> t = lexicon();
  t.push_back({"Polska", "Polska", "subst:sg:nom:f"});
  const std::string tekst = u8(u8"Ala ma kota, a Polska ma koty i psy; być, dobrzy, najlepszy, niepiszący.\n");
  auto odczyty = [&](const std::string& kat, bool* zpisowni) {
    std::unique_ptr<Silnik> sil;
    EXPECT_TRUE(Silnik::otworz(kat, sil).ok());
    *zpisowni = sil != nullptr && sil->zpisowni();
    std::unique_ptr<kep99::Engine> e;
    EXPECT_TRUE(kep99::Engine::open(kat, e).ok());
    std::vector<std::set<std::tuple<std::string, std::string, std::string>>> w;
    for (const kep99::Token& k : e->analyse(tekst)) {
      w.emplace_back();
      for (const kep99::Reading& r : k.readings) w.back().insert({r.lemma, r.tag, r.code});
    }
    return w;
  };
  // As imported: the table answers.
  writefile(s.path("trojki.tsv"), plik(t));
  std::FILE* f = std::fopen(s.path("trojki.tsv").c_str(), "r");
  ASSERT_NE(f, nullptr);
  imp::Opcje o;
  o.postep = false;
  {
    Capture out;
    ASSERT_EQ(imp::importuj(f, s.dir() + "/", o, r), 1);
  }
  std::fclose(f);
  bool zpisowni = false;
  const auto ztabeli = odczyty(s.dir() + "/", &zpisowni);
  EXPECT_TRUE(zpisowni);
  ASSERT_EQ(ztabeli[5].size(), 1u);
  EXPECT_EQ(std::get<0>(*ztabeli[5].begin()), "Polska");
  EXPECT_EQ(std::get<1>(*ztabeli[5].begin()), "subst:sg:nom:f");
  // A copy of the directory: other inodes, the search answers, the same.
  const std::string kopia = s.path("kopia") + "/";
  ASSERT_EQ(std::system(("mkdir " + kopia + " && cd " + s.dir() + " && cp baza.kep baza.hsh baza.gen slow98.kep " +
                         "legenda.txt pisownia.kep " + kopia).c_str()),
            0);
  EXPECT_EQ(odczyty(kopia, &zpisowni), ztabeli);
  EXPECT_FALSE(zpisowni);
  // The dictionary replaced (as a merge replaces it): the search answers.
  const std::string d = readfile(s.path("slow98.kep"));
  writefile(s.path("slow98.kep.x"), d);
  ASSERT_EQ(std::rename(s.path("slow98.kep.x").c_str(), s.path("slow98.kep").c_str()), 0);
  EXPECT_EQ(odczyty(s.dir() + "/", &zpisowni), ztabeli);
  EXPECT_FALSE(zpisowni);
}

// kep99's collation puts a hyphen before the ASCII letters but after the
// Polish ones, so the dictionary's bisection can miss a pair; a headword
// with such a byte that sends the search the wrong way is left out, and
// every pair that stays is found by the program's own lookup.
TEST_F(ImporterTest, DictionaryPairsTheSearchCannotReachAreLeftOut) {
  const std::vector<Trojka> t = {
      {"abc", "abc", "qub"},
      {"gadu-gadu", "gadu-gadu", "subst:sg:nom:n2"},
      {u8(u8"gaduła"), u8(u8"gaduła"), "subst:sg:nom:f"},
  };
  importuj(plik(t));
  EXPECT_EQ(r.wpisy, 3);
  EXPECT_EQ(r.nieosiagalne, 1);
  const auto pary = slownik();
  ASSERT_EQ(pary.size(), 2u);
  EXPECT_EQ(pary[0].first, "abc");
  EXPECT_EQ(pary[1].first, latin(u8(u8"gaduła")));
  for (const auto& [h, k] : pary) {
    char dodatki[kSlowDodatki] = "";
    EXPECT_EQ(silnik->slownik().jest(h.c_str(), k.c_str(), dodatki), 1) << h;
  }
  EXPECT_EQ(interpretacje(latin(u8(u8"gaduła"))), Pary({{latin(u8(u8"gaduła")), "subst:sg:nom:f"}}));
  EXPECT_EQ(interpretacje("gadugadu"), Pary());
}

}  // namespace
}  // namespace kep::test
