// The readings of the token filter and the library (Silnik::analiza): every
// confirmed interpretation, the "naj" form's own degree, and clitics cut off
// only where what is left can take them; beside the analyser's analysis of
// the same small base, which keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/clitics.h"
#include "analysis/engine.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "kep99/kep99.h"
#include "shell/state.h"
#include "tests/analysis/mala_baza.h"

namespace kep {
namespace {

using test::MalaBaza;
using test::Wpis;

// A whole-form record for each (form, description, headword), and the
// dictionary of the given pairs, written to the scratch directory with a
// legend; the base opened as the filter opens it.
struct Baza {
  MalaBaza b;
  std::unique_ptr<Silnik> silnik;

  Baza(const std::vector<std::tuple<std::string, std::string, std::string>>& formy,
       std::vector<std::string> pary, const std::string& legenda = "") {
    for (const auto& [forma, desc, haslo] : formy) b.run("(" + forma, {{desc, "(" + haslo}});
    b.zapiszpliki();
    std::sort(pary.begin(), pary.end(),
              [](const std::string& x, const std::string& y) { return stringcmp(x.c_str(), y.c_str()) < 0; });
    std::string slownik;
    for (std::string p : pary) {
      p.resize(kSlowRekord, '\0');
      slownik += p;
    }
    test::writefile(gdzieslow, slownik);
    if (!legenda.empty()) test::writefile(b.scratch().path("legenda.txt"), legenda);
    EXPECT_TRUE(Silnik::otworz(katbaza, silnik).ok());
  }

  // (headword, tag, split) of each interpretation of word, as the filter
  // gives them.
  std::vector<std::tuple<std::string, std::string, std::string>> filtr(const char* word, bool sspec = false) {
    Analiza a = silnik->analiza(sspec, false);
    analizujslowo(a, word);
    if (sspec) odsiejklityki(*silnik, a);
    std::vector<std::tuple<std::string, std::string, std::string>> v;
    std::string zapas;
    for (int i = 0; i < a.ilewyn; ++i) {
      const Interpretacja& w = a.wynik[static_cast<std::size_t>(i)];
      v.emplace_back(w.haslo, std::string(silnik->tag(w, zapas)), w.split);
    }
    return v;
  }

  // The same word in the analyser's analysis (30 interpretations, the naj
  // rule first).
  std::vector<std::pair<std::string, std::string>> analizator(const char* word) {
    Analiza& a = b.nowyslowo(word, 1, 1);
    analizujkandydatow(a);
    return test::gramlemma(a);
  }
};

using Trojki = std::vector<std::tuple<std::string, std::string, std::string>>;

TEST(OdczytyTest, EveryConfirmedInterpretationUpToTheBound) {
  // One form with more interpretations than the analyser holds, and one
  // with more than the filter holds.
  for (const int ile : {kWynik + 7, kWynikPelny + 3}) {
    SCOPED_TRACE(ile);
    MalaBaza b;
    std::vector<Wpis> run;
    std::string slownik;
    char kod[16];
    for (int i = 0; i < ile; ++i) {
      std::snprintf(kod, sizeof kod, "k%04d", i);
      run.push_back({std::string(kod) + " X", ""});
      std::string p = std::string("wideo ") + kod;
      p.resize(kSlowRekord, '\0');
      slownik += p;
    }
    b.run("(wideo", run);
    b.zapiszpliki();
    test::writefile(gdzieslow, slownik);
    std::unique_ptr<Silnik> silnik;
    ASSERT_TRUE(Silnik::otworz(katbaza, silnik).ok());
    Analiza a = silnik->analiza(false, false);
    analizujslowo(a, "wideo");
    ASSERT_EQ(a.ilewyn, std::min(ile, kWynikPelny));
    for (int i = 0; i < a.ilewyn; ++i) {
      std::snprintf(kod, sizeof kod, "k%04d", i);
      EXPECT_STREQ(a.wynik[static_cast<std::size_t>(i)].desc, kod);
    }
    // The analyser's analysis of the same base keeps its 30.
    {
      test::Capture msg;
      ASSERT_TRUE(slowstart1(b.zapis()).ok());
    }
    Analiza& m = b.nowyslowo("wideo", 1, 1);
    analizujkandydatow(m);
    EXPECT_EQ(m.ilewyn, kWynik);
    EXPECT_EQ(m.pojemnosc(), kWynik);
  }
}

TEST(OdczytyTest, NajFormsWithTheDictionarysDegree) {
  // "najlepszy" has a reading of its own; "najszybszy" has none, only
  // "szybszy" has; "najem" is no superlative at all.
  Baza z({{"najlepszy", "adj a#s", "dobry"},
          {"lepszy", "adj adj:com", "dobry"},
          {"szybszy", "adj a#c", "szybki"},
          {"najem", "subst s", "najem"},
          {"em", "subst s", "em"}},
         {"dobry adj", "szybki adj", "najem subst", "em subst"},
         "g\ta#s\tadj:sg:nom:sup\ng\ta#c\tadj:sg:nom.voc:com:compar\n");
  const struct {
    const char* word;
    Trojki filtr;
    std::vector<std::pair<std::string, std::string>> analizator;
  } cases[] = {
      {"najlepszy", {{"dobry", "adj:sg:nom:sup", ""}}, {{"adj:com", "dobry"}, {"a#s", "dobry"}}},
      // The rule's reading: "com" made "sup", and only that field.
      {"najszybszy", {{"szybki", "adj:sg:nom.voc:sup:compar", ""}}, {{"a#c", "szybki"}}},
      {"najem", {{"najem", "s", ""}}, {{"s", "em"}, {"s", "najem"}}},
      {"lepszy", {{"dobry", "adj:com", ""}}, {{"adj:com", "dobry"}}},
  };
  {
    test::Capture msg;
    ASSERT_TRUE(slowstart1(z.b.zapis()).ok());
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(z.filtr(c.word), c.filtr);
    EXPECT_EQ(z.analizator(c.word), c.analizator);
  }
}

TEST(OdczytyTest, CliticsOnlyWhereTheRestTakesThem) {
  Baza z({{"zrobi\xB3", "verb p.lp", "zrobi\xE6"},   // zrobił
          {"zrobili", "verb p.lm", "zrobi\xE6"},
          {"sta\xB3y", "verb p.lm", "sta\xE6"},       // stały: a past form in the plural
          {"dom", "subst s", "dom"},
          {"domem", "subst s", "dom"},  // as "dom" + "em" reads it
          {"do", "prep prep:gen", "do"},
          {"kot", "subst s", "kot"},
          {"ty", "ppron12 ppron12", "ty"},
          {"\xBF" "eby", "comp comp", "\xBF" "eby"},  // żeby
          {"\xBF" "e", "comp comp", "\xBF" "e"}},     // że
         {"zrobi\xE6 verb", "sta\xE6 verb", "dom subst", "do prep", "kot subst", "ty ppron12", "\xBF" "eby comp",
          "\xBF" "e comp"},
         "g\tp.lp\tverb:praet:sg:m1.m2.m3:ter:perf\ng\tp.lm\tverb:praet:pl:m1.p1:ter:perf\n");
  const std::string sg = "verb:praet:sg:m1.m2.m3:ter:perf", pl = "verb:praet:pl:m1.p1:ter:perf";
  const struct {
    const char* word;
    Trojki want;
  } cases[] = {
      // "*bym" and "*by*m" are the same pieces: one reading.
      {"zrobi\xB3" "bym", {{"zrobi\xE6", sg, "*by*m"}}},
      {"zrobi\xB3" "em", {{"zrobi\xE6", sg, "*em"}}},
      {"zrobi\xB3" "by", {{"zrobi\xE6", sg, "*by"}}},
      {"zrobili\xB6my", {{"zrobi\xE6", pl, "*\xB6my"}}},
      {"zrobiliby\xB6" "cie", {{"zrobi\xE6", pl, "*by*\xB6" "cie"}}},
      // A personal ending of another number than the past form's.
      {"zrobi\xB3" "by\xB6my", {}},
      {"sta\xB3ym", {}},
      // A complementiser in "by" takes the personal ending; its "by" is not cut.
      {"\xBF" "eby\xB6my", {{"\xBF" "eby", "comp", "*\xB6my"}}},
      // No past form before them; the reading of the whole word, alike
      // but for its split, is not lost to the cut one.
      {"domem", {{"dom", "s", ""}}},
      {"kotem", {}},
      {"tym", {}},
      // Another special ending stays as it was.
      {"zrobi\xB3\xBF" "e", {{"zrobi\xE6", sg, "*\xBF" "e"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(z.filtr(c.word, true), c.want);
  }
  // Without special endings nothing is cut, and the analyser's batch run
  // cuts what it always cut.
  EXPECT_EQ(z.filtr("domem"), (Trojki{{"dom", "s", ""}}));
  {
    test::Capture msg;
    ASSERT_TRUE(slowstart1(z.b.zapis()).ok());
  }
  Analiza& a = z.b.nowyslowo("domem", 1, 1);
  a.sspec = 1;
  kandydaci(a, "domem");
  analizujkandydatow(a);
  EXPECT_EQ(test::gramlemma(a), (std::vector<std::pair<std::string, std::string>>{{"prep:gen", "do"}, {"s", "dom"}}));
}

// The library gives the clitics as tokens after their word, with their
// place in their line (in characters); many words, so that the tokens move
// as they grow.
TEST(OdczytyTest, LibraryCliticTokens) {
  Baza z({{"zrobi\xB3", "verb p.lp", "zrobi\xE6"}, {"kot", "subst s", "kot"}}, {"zrobi\xE6 verb", "kot subst"},
         "g\tp.lp\tverb:praet:sg:m1.m2.m3:ter:perf\n");
  std::unique_ptr<kep99::Engine> e;
  ASSERT_TRUE(kep99::Engine::open(katbaza, e).ok());
  kep99::Options o;
  o.special_endings = true;
  std::string text;
  for (int i = 0; i < 50; ++i) text += "Zrobi\xC5\x82" "-bym kotem ZROBI\xC5\x81" "EM\n";
  const std::vector<kep99::Token> t = e->analyse(text, o);
  ASSERT_EQ(t.size(), 50u * 6);
  for (std::size_t i = 0; i < t.size(); i += 6) {
    SCOPED_TRACE(i);
    const struct {
      const char* word;
      const char* clitic;
      std::size_t begin;
      std::vector<std::string> tags;
    } want[] = {
        {"Zrobi\xC5\x82-bym", "", 0, {"verb:praet:sg:m1.m2.m3:ter:perf"}},
        {"by", "*by*m", 7, {"qub"}},
        {"m", "*by*m", 9, {"aglt:sg:pri:imperf:nwok"}},
        {"kotem", "", 11, {"ign"}},
        {"ZROBI\xC5\x81" "EM", "", 17, {"verb:praet:sg:m1.m2.m3:ter:perf"}},
        {"EM", "*em", 23, {"aglt:sg:pri:imperf:wok"}},
    };
    for (std::size_t j = 0; j < 6; ++j) {
      const kep99::Token& k = t[i + j];
      EXPECT_EQ(k.word, want[j].word);
      EXPECT_EQ(k.clitic, want[j].clitic);
      std::size_t znaki = 0;  // the word's characters
      for (unsigned char c : k.word) znaki += (c & 0xC0) != 0x80;
      EXPECT_EQ(k.begin, want[j].begin);
      EXPECT_EQ(k.end, k.begin + znaki);
      EXPECT_EQ(k.line, i / 6 + 1);
      std::vector<std::string> tags;
      for (const kep99::Reading& r : k.readings) tags.push_back(r.tag);
      EXPECT_EQ(tags, want[j].tags);
    }
  }
  // Without special endings nothing is cut, and "zrobiłbym" joined is no
  // word of the base: the compound is its parts and its hyphen.
  std::vector<std::string> slowa;
  for (const kep99::Token& k : e->analyse(text.substr(0, 28))) slowa.push_back(k.word);
  EXPECT_EQ(slowa, (std::vector<std::string>{"Zrobi\xC5\x82", "-", "bym", "kotem", "ZROBI\xC5\x81" "EM"}));
}

TEST(KlitykiTest, PiecesOfASplit) {
  const struct {
    const char* split;
    bool utf8;
    int n;
    const char* pieces;
  } cases[] = {
      {"*by*m", false, 2, "by m"},
      {"*bym", false, 2, "by m"},
      {"*by\xB6my", false, 2, "by \xB6my"},
      {"*by*\xC5\x9B" "cie", true, 2, "by \xB6" "cie"},
      {"*e\xB6", false, 1, "e\xB6"},
      {"*by", false, 1, "by"},
      {"", false, 0, ""},
      {"*\xBF" "e", false, 0, ""},
      {"*li*\xE6", false, 0, ""},
      {"*m*em", false, -1, ""},
      {"*by*by", false, -1, ""},
      {"*m*by", false, -1, ""},
      {"*\xBF" "e*m", false, -1, ""},
      {"*byle", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split);
    const Klityka* k[2];
    const int n = klityki(c.split, c.utf8, k);
    ASSERT_EQ(n, c.n);
    std::string pieces;
    for (int i = 0; i < n; ++i) pieces += (i ? " " : "") + std::string(k[i]->tekst);
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST(KlitykiTest, TheCliticsPlaceInTheWordAsWritten) {
  const struct {
    const char* jak;
    bool utf8;
    int odkonca, ile;
    const char* want;
  } cases[] = {
      {"Zrobi\xC5\x82" "bym", true, 3, 2, "by"},
      {"Zrobi\xC5\x82" "bym", true, 1, 1, "m"},
      {"ZROBI\xC5\x81" "BY\xC5\x9AMY", true, 3, 3, "\xC5\x9AMY"},
      {"zrobi\xB3-by-m", false, 3, 2, "by"},
      {"zrobi\xB3" "b-y", false, 2, 2, "b-y"},
      {"e\xB6", false, 2, 2, "e\xB6"},
      {"m", false, 2, 1, ""},
      {"zrobi\xB3" "em", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jak);
    std::size_t od = 99, do_ = 99;
    litery(c.jak, c.utf8, c.odkonca, c.ile, od, do_);
    ASSERT_LE(od, do_);
    EXPECT_EQ(std::string(c.jak).substr(od, do_ - od), c.want);
  }
}

}  // namespace
}  // namespace kep
