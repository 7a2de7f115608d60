#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "common/console.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"
#include "shell/session.h"
#include "tests/analysis/mala_baza.h"

namespace kep {
namespace {

using test::MalaBaza;
using test::Wpis;
using Pary = std::vector<std::pair<std::string, std::string>>;

// One stored interpretation, all its fields.
struct Wynik {
  std::string form, gram, split, lemma, desc, extra;
  char mark;
  bool operator==(const Wynik&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Wynik& w) {
  return o << "{" << w.form << "|" << w.gram << "|" << w.split << "|" << w.lemma << "|" << w.desc << "|"
           << w.extra << "|" << w.mark << "}";
}
std::vector<Wynik> wyniki(const Analiza& a) {
  std::vector<Wynik> v;
  for (int i = 0; i < a.ilewyn; ++i) {
    const Interpretacja& e = a.wynik[i];
    v.push_back({e.form, e.gram, e.split, e.haslo, e.desc, e.extra, e.mark});
  }
  return v;
}

// A top-level search, as the shell starts one.
int szukaj(Analiza& a, const char* form) {
  a.poziom = -1;
  return analizuj(a, form, "");
}

TEST(SprawdzTest, RequiredDescriptions) {
  const struct {
    const char* req;
    const char* desc;
    int want;
  } cases[] = {
      {"", "m1 D.lp", 1},
      {"m1 D.lp", "m1 D.lp", 1},
      {"m12 D.lp", "m1 D.lp", 1},  // the record's first word begins m12
      {"m D.lp", "m1 D.lp", 0},
      {"S D.lp", "m1 D.lp", 1},
      {"& D.lp", "m1 D.lp", 1},
      {"m1 M.lp", "m1 D.lp", 0},
      {"m& D.lp", "m1 D.lp", 1},
      {"m1 D.lp", "m1 D.lpx", 0},
      // S: masculine, neuter, feminine and plural-only descriptions.
      {"S D.lp", "n2 D.lp", 1},
      {"S D.lp", "ż3 D.lp", 1},
      {"S D.lp", "blp D.lp", 1},
      {"S D.lp", "ż3 M.lp", 0},
      {"S D.lp", "a1 D.lp", 0},
      // O: descriptions beginning I, V or X.
      {"O M.lp", "I1 M.lp", 1},
      {"O M.lp", "V2 M.lp", 1},
      {"O M.lp", "X M.lp", 1},
      {"O M.lp", "i1 M.lp", 0},
      {"O M.lp", "X D.lp", 0},
      // A description without a blank has an empty rest.
      {"m1", "m1", 1},
      {"m1", "m1 D.lp", 0},
      {"m1 D.lp", "m1", 0},
      {"m1 ", "m1", 1},
      {"S", "", 0},
      {"S", "ż", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(sprawdz(c.req, c.desc), c.want) << c.req << " / " << c.desc;
}

TEST(HasloTest, HeadwordOfTheRecord) {
  MalaBaza b;
  const std::string k29 = "abcdefghijklmnopqrstuvwxyzabc";
  const struct {
    std::string form;
    const char* marker;
    int n;
    std::string key, lemma, want;
  } cases[] = {
      {"bado", "C", 3, "Co", "", "bado"},
      {"bado", "C", 3, "Co", "Ca", "bada"},
      {"bado", "C", 3, "Co", "Ca b", "bada"},
      {"bado", "C", 3, "Co", "*x", "bado"},  // a star takes the key
      {"bado", ".V", 2, ".Vdo", "a", "ba"},  // a pattern shorter than its marker
      {"kot", "(", 0, "(kot", "(kot ma", "kot ma"},
      {"kot", "(", 0, "(kot", "kotek ma", "kotek"},
      {"kot", "(", 0, "(kot", "", "kot"},
      {k29, "", 29, "", "xyz", k29 + "x"},  // cut to 30 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form + " " + c.marker + " " + c.lemma);
    formtowiersz(b.analiza(), c.form.c_str(), c.marker, c.n);
    b.analiza().rekord = test::zaladuj(c.key, {"s", c.lemma});
    has(b.analiza());
    EXPECT_EQ(b.analiza().fhaslowa, c.want);
  }
}

TEST(ByloTest, RepeatsByLemmaDescAndGram) {
  MalaBaza b;
  const Interpretacja a = {"kot", "M.lp", "", "kot", "m1", "", '+'};
  const struct {
    Interpretacja b;
    int want;
  } cases[] = {
      {{"kotby", "M.lp", "*by", "kot", "m1", "?", '-'}, 1},  // form, split, extra, mark differ
      {{"kot", "D.lp", "", "kot", "m1", "", '+'}, 0},
      {{"kot", "M.lp", "", "kota", "m1", "", '+'}, 0},
      {{"kot", "M.lp", "", "kot", "m2", "", '+'}, 0},
  };
  for (const auto& c : cases) {
    b.analiza().wynik[0] = Interpretacja{"x", "x", "", "x", "x", "", '-'};
    b.analiza().wynik[1] = a;
    b.analiza().wynik[2] = c.b;
    EXPECT_EQ(bylo(b.analiza(), 2), c.want) << c.b.gram << " " << c.b.haslo << " " << c.b.desc;
  }
  EXPECT_EQ(bylo(b.analiza(), 0), 0);
}

TEST(FiltrujTest, NoteOneKeepsNounsOnly) {
  MalaBaza b;
  const struct {
    int filtr;
    const char* note;
    const char* desc;
    int want;
  } cases[] = {
      {0, "1", "blp", 1}, {1, "1", "m1", 1}, {1, "1", "n2", 1}, {1, "1", "ż3", 1},
      {1, "1", "blp", 0}, {1, "1", "f", 0},  {1, "1", "", 0},   {1, "2", "blp", 1},
      {1, "", "blp", 1},
  };
  for (const auto& c : cases) {
    strcopy(c.desc, b.analiza().wynik[3].desc);
    EXPECT_EQ(filtruj(b.analiza(), 3, c.filtr, c.note), c.want) << c.filtr << " " << c.note << " " << c.desc;
  }
  EXPECT_EQ(filtruj(b.analiza(), kWynik, 1, "1"), 0);
}

TEST(SzukajwTest, DerivationGivesFinalLemmaAndDescWithDepthZeroGram) {
  for (int special : {0, 1}) {
    SCOPED_TRACE(special);
    MalaBaza b;
    b.run("(kota", {{"m2 B.lp", ""}, {"m1 D.lp", ""}});
    // kotek at "-" 3: the derivation gives kota, which must be "m1 D.lp" (any
    // description when special is set); the walk then goes on to its next
    // record, with its own prefix and marker put back.
    b.run("-ek", {{"s1(zdr) M.lp", "-a", 2, "m1 D.lp", special}, {"s2 Q", "-ek"}});
    b.nowyslowo("kotek", 0, 1);
    test::Capture screen;
    EXPECT_EQ(szukaj(b.analiza(), "kotek"), 0);
    std::vector<Wynik> want = {{"kotek", "M.lp", "", "kota", "m1", "", '-'},
                               {"kotek", "Q", "", "kotek", "s2", "", '-'}};
    if (special) want.insert(want.begin(), {"kotek", "M.lp", "", "kota", "m2", "", '-'});
    EXPECT_EQ(wyniki(b.analiza()), want);
    EXPECT_EQ(b.analiza().poziom, -1);
  }
}

TEST(SzukajwTest, DerivationEndingItsRunGivesTheNestedResult) {
  MalaBaza b;
  b.run("(kota", {{"m1 D.lp", ""}});
  b.run("-ek", {{"s M.lp", "-a", 2, ""}});
  b.nowyslowo("kotek", 0, 0);
  test::Keyboard kbd("y\n");
  test::Capture screen;
  EXPECT_EQ(szukaj(b.analiza(), "kotek"), 1);
  EXPECT_EQ(test::gramlemma(b.analiza()), (Pary{{"M.lp", "kota"}}));
}

TEST(SzukajwTest, OnlyTheFirstRunOfAKeyIsWalked) {
  for (bool final_first : {true, false}) {
    SCOPED_TRACE(final_first);
    MalaBaza b;
    b.run("(ala", {{"m9 Z", ""}});
    const Wpis final_rec = {"m1 M", ""}, deriv = {"s D", "(ala", 2, ""};
    b.run("(kot", {final_first ? final_rec : deriv});
    b.run("(kot", {final_first ? deriv : final_rec});
    b.nowyslowo("kot", 0, 1);
    test::Capture screen;
    szukaj(b.analiza(), "kot");
    EXPECT_EQ(test::gramlemma(b.analiza()), final_first ? (Pary{{"M", "kot"}}) : (Pary{{"D", "ala"}}));
  }
}

// The dictionary holds (kot, m1): in the working table, whose hits carry
// the additions "?", or as a record of the dictionary file with additions.
enum Zrodlo { kBrak, kTablica, kPlik };

TEST(SzukajwTest, MarksFromTheDictionary) {
  const struct {
    const char* desc;
    Zrodlo slownik;
    int slowonly_;
    std::vector<Wynik> want;
  } cases[] = {
      {"m1 M.lp", kTablica, 0, {{"kot", "M.lp", "", "kot", "m1", "?", '+'}}},
      {"m1(zdr) M.lp", kTablica, 0, {{"kot", "M.lp", "", "kot", "m1(zdr)", "", '-'}}},
      {"m1 M.lp", kBrak, 0, {{"kot", "M.lp", "", "kot", "m1", "", '-'}}},
      {"m1(zdr) M.lp", kPlik, 0, {{"kot", "M.lp", "", "kot", "m1(zdr)", "zdr", '+'}}},
      {"m1(abc) M.lp", kPlik, 0, {{"kot", "M.lp", "", "kot", "m1(abc)", "", '-'}}},
      {"m1!x M.lp", kPlik, 1, {{"kot", "M.lp", "", "kot", "m1!x", "zdr", '+'}}},
      {"m1 M.lp", kTablica, 1, {{"kot", "M.lp", "", "kot", "m1", "?", '+'}}},
      {"m1(abc) M.lp", kPlik, 1, {}},
      {"m1 M.lp", kBrak, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.desc) + " " + std::to_string(c.slownik) + " " + std::to_string(c.slowonly_));
    MalaBaza b;
    b.run("(kot", {{c.desc, ""}});
    if (c.slownik == kTablica) {
      ASSERT_TRUE(b.potwierdz("kot", "m1"));
      b.zapis().zmieniony(true);
    } else if (c.slownik == kPlik) {
      std::string rec = "kot m1 zdr";
      rec.resize(kSlowRekord, '\0');
      test::writefile(gdzieslow, rec);
      test::Capture msg;
      ASSERT_TRUE(slowstart1(b.zapis()).ok());
      ASSERT_EQ(b.zapis().rekordy(), 1);
    }
    b.nowyslowo("kot", c.slowonly_, 1);
    test::Capture screen;
    EXPECT_EQ(szukaj(b.analiza(), "kot"), 0);
    EXPECT_EQ(wyniki(b.analiza()), c.want);
    // Only unconfirmed interpretations of the dialogue mode show a "-".
    EXPECT_EQ(screen.text(), c.slowonly_ == 0 && c.want[0].mark == '-' ? "-" : "");
  }
}

TEST(SzukajwTest, RepeatsDifferingInSplitOrExtraAreStoredOnce) {
  {
    SCOPED_TRACE("split");
    MalaBaza b;
    b.run("(kotek", {{"m1 M.lp", "(kot"}});
    b.run("(kotekby", {{"m1 M.lp", "(kot"}});
    b.nowyslowo("kotekby", 0, 1);
    strcopy("kotek", b.analiza().formy[1].form);
    strcopy("*by", b.analiza().formy[1].split);
    b.analiza().jestform = 2;
    test::Capture screen;
    for (b.analiza().ktora = b.analiza().jestform - 1; b.analiza().ktora >= 0; --b.analiza().ktora) szukaj(b.analiza(), b.analiza().formy[b.analiza().ktora].form);
    EXPECT_EQ(wyniki(b.analiza()), (std::vector<Wynik>{{"kotek", "M.lp", "*by", "kot", "m1", "", '-'}}));
  }
  {
    SCOPED_TRACE("extra");
    MalaBaza b;
    b.run("(kot", {{"m1 D.lp", ""}});
    b.run("(kotek", {{"s M.lp", "(kot", 2, ""}, {"s(b) M.lp", "(kot", 2, ""}});
    ASSERT_TRUE(b.potwierdz("kot", "m1"));
    b.zapis().zmieniony(true);
    b.nowyslowo("kotek", 0, 1);
    test::Capture screen;
    szukaj(b.analiza(), "kotek");
    // The second, unconfirmed because of its additions, repeats the first.
    EXPECT_EQ(wyniki(b.analiza()), (std::vector<Wynik>{{"kotek", "M.lp", "", "kot", "m1", "?", '+'}}));
    EXPECT_EQ(screen.text(), "-");
  }
}

TEST(SzukajwTest, LongTextsAreCutToTheirFields) {
  const struct {
    const char* desc;
    const char* lemma;
    const char* gram;
    const char* extra;  // as prepared for the entries after it
    const char* stored;
    const char* opis_;
  } cases[] = {
      {"abcdefghi(jklmnopqrst", "", "", "jklmnopqrst", "abcdefg", "abcdefghi"},
      {"a bcdefghijklmnopqrstu", "", "bcdefghijkl", "", "a", "a"},
      {"a(bcdefghijklmnopqrs)", "", "", "bcdefghijklmnop", "a(bcdef", "a"},
      {"a(bc)de) f", "", "f", "bcde", "a(bc)de", "a"},
      // A description that fills its field reads on into the pattern.
      {"abcdefghijklmnopqrstuv", "wx", "", "", "abcdefg", "abcdefghijklmnopqrstu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desc);
    MalaBaza b;
    b.run("(kot", {{c.desc, c.lemma}});
    b.nowyslowo("kot", 0, 1);
    test::Capture screen;
    szukaj(b.analiza(), "kot");
    ASSERT_EQ(b.analiza().ilewyn, 1);
    EXPECT_STREQ(b.analiza().wynik[0].gram, c.gram);
    EXPECT_STREQ(b.analiza().biezaca.extra, c.extra);
    EXPECT_STREQ(b.analiza().wynik[0].desc, c.stored);
    EXPECT_STREQ(b.analiza().opis, c.opis_);
  }
}

TEST(SzukajwTest, ProposalDialogue) {
  const struct {
    const char* typed;
    int bezslow_;
    int result;
    Pary stored;
    const char* said;           // what acceptance prints, or ""
    const char* confirmed;      // description entered into the dictionary, or ""
    int ktora_after;
  } cases[] = {
      {"y\n", 0, 1, {{"M.lp", "kot"}}, "OK\n", "m1", 0},
      {"y\n", 1, 1, {{"M.lp", "kot"}}, "Pisanie zabronione !\n", "", 0},
      {"\ny\n", 0, 1, {{"M.lp", "kot"}, {"N.lp", "kot"}}, "OK\n", "m2", 0},
      {"\n\n", 0, 0, {{"M.lp", "kot"}, {"N.lp", "kot"}}, "", "", 1},
      {"", 0, 0, {{"M.lp", "kot"}, {"N.lp", "kot"}}, "", "", 1},  // end of input answers newline
      {"no\ny\n", 0, 1, {{"M.lp", "kot"}}, "OK\n", "m1", 0},
      // Answers are read in pieces of 9 characters.
      {"123456789y\n", 0, 1, {{"M.lp", "kot"}}, "OK\n", "m1", 0},
      {"12345678y\n", 0, 0, {{"M.lp", "kot"}, {"N.lp", "kot"}}, "", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    MalaBaza b;
    b.run("(kot", {{"m1 M.lp", ""}, {"m2 N.lp", ""}});
    b.zapiszpliki();
    // The analyser's "a": the session's analysis, its dialogue on the console.
    Sesja s;
    s.bezslow = c.bezslow_;
    s.Infi = 0;
    s.tylkowlasne = 0;
    ASSERT_TRUE(s.otworzbaze().ok());
    Analiza& a = s.analiza();
    strcopy("kot", a.formy[0].form);
    strcopy("kot", a.formy[1].form);
    a.jestform = 2;
    a.ktora = 1;
    test::Keyboard kbd(c.typed);
    test::Capture screen;
    EXPECT_EQ(szukaj(a, "kot"), c.result);
    EXPECT_EQ(test::gramlemma(a), c.stored);
    EXPECT_EQ(a.ktora, c.ktora_after);
    std::string out = screen.text();
    std::string line1 = "\n" + std::string(17, ' ') + "kot  " + "      (kot  " + "m1 M.lp     " +
                        std::string(10, ' ') + "  -";
    EXPECT_EQ(out.substr(0, line1.size()), line1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') - (c.said[0] != '\0'),
              static_cast<long>(c.stored.size()));
    EXPECT_TRUE(out.ends_with(c.said)) << out;
    EXPECT_EQ(a.nowe, c.confirmed[0] != '\0' ? 1 : 0);
    const TablicaRobocza& t = s.zapis().tablica();
    EXPECT_EQ(t.zajete(), c.confirmed[0] != '\0' ? 1 : 0);
    if (c.confirmed[0] != '\0') {
      EXPECT_STREQ(t[t.poczatek()].haslo, "kot");
      EXPECT_STREQ(t[t.poczatek()].desc, c.confirmed);
    }
  }
}

// An analysis given no dialogue asks nothing, even in the dialogue mode:
// every proposal is declined and its "-" is only counted, for the caller.
TEST(SzukajwTest, WithoutADialogueNothingIsSaidOrAsked) {
  MalaBaza b;
  b.run("(kot", {{"m1 M.lp", ""}, {"m2 N.lp", ""}});
  Analiza& a = b.nowyslowo("kot", 0, 0);
  a.rozmowa = nullptr;
  a.bezslow = 0;
  a.minusy = 0;
  test::Keyboard kbd("y\n");
  test::Capture screen;
  EXPECT_EQ(szukaj(a, "kot"), 0);
  EXPECT_EQ(wyniki(a), (std::vector<Wynik>{{"kot", "M.lp", "", "kot", "m1", "", '-'},
                                           {"kot", "N.lp", "", "kot", "m2", "", '-'}}));
  EXPECT_EQ(a.minusy, 2);
  EXPECT_EQ(screen.text(), "");
  EXPECT_EQ(b.zapis().tablica().zajete(), 0);
  EXPECT_EQ(czytajznak(), 'y');  // the answer was never read
}

TEST(SzukajwTest, FullTableStoresThirtyAndStillProposes) {
  std::vector<Wpis> run;
  for (int i = 0; i < kWynik + 2; ++i) run.push_back({"k" + std::to_string(10 + i) + " X", ""});
  for (int dialogue : {0, 1}) {
    SCOPED_TRACE(dialogue);
    MalaBaza b;
    b.run("(kot", run);
    b.nowyslowo("kot", 0, dialogue ? 0 : 1);
    b.analiza().bezslow = 0;
    // In the dialogue the 31st proposal, beyond the table, is accepted.
    test::Keyboard kbd(std::string(kWynik, '\n') + "y\n");
    test::Capture screen;
    EXPECT_EQ(szukaj(b.analiza(), "kot"), dialogue);
    ASSERT_EQ(b.analiza().ilewyn, kWynik);
    for (int i = 0; i < kWynik; ++i) EXPECT_EQ(b.analiza().wynik[i].desc, "k" + std::to_string(10 + i));
    const TablicaRobocza& t = b.zapis().tablica();
    EXPECT_EQ(t.zajete(), dialogue);
    if (dialogue) {
      EXPECT_STREQ(t[t.poczatek()].desc, "k40");
    }
  }
}

TEST(SzukajwTest, CyclicDerivationsEndAtTheLimits) {
  const struct {
    int derivations;  // derivation records of the run, each leading back to ab
    long walks;       // searches that reach the final record after them
  } cases[] = {
      {1, kGlebokosc + 1},       // one chain of nested searches, cut by depth
      {3, kZagniezdzenia + 1},  // 3^8 branches, cut by the number of searches
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.derivations);
    MalaBaza b;
    std::vector<Wpis> run(c.derivations, Wpis{"s x", "", 2, ""});
    run.push_back({"s x", ""});
    b.run("(ab", run);
    b.nowyslowo("ab", 0, 1);
    test::Capture screen;
    EXPECT_EQ(szukaj(b.analiza(), "ab"), 0);
    std::string out = screen.text();
    EXPECT_EQ(static_cast<long>(out.size()), c.walks);
    EXPECT_EQ(out, std::string(out.size(), '-'));
    EXPECT_EQ(test::gramlemma(b.analiza()), (Pary{{"x", "ab"}}));
    EXPECT_EQ(b.analiza().poziom, -1);
  }
}

TEST(SzukajwTest, DamagedChainsEnd) {
  enum Uszkodzenie { kPetla, kPoza, kUjemny, kRunPozaPlik, kSlotPoza };
  const struct {
    Uszkodzenie u;
    const char* form;
    Pary want;
  } cases[] = {
      {kPetla, "xc", {}},
      {kPoza, "xc", {}},
      {kUjemny, "xc", {}},
      {kRunPozaPlik, "xb", {{"M", "xb"}, {"N", "xb"}}},
      {kSlotPoza, "xc", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.u);
    MalaBaza b;
    b.run("(zz", {{"m Z", ""}});
    // (xa, (xb and (xc differ in their last character only: one slot.
    const int a = b.run("(xa", {{"m A", ""}});
    const int x = b.run("(xb", {{"m M", ""}, {"m N", ""}});
    switch (c.u) {
      case kPetla: b.nextkey(x, a); break;
      case kPoza: b.nextkey(x, 999); break;
      case kUjemny: b.nextkey(x, -7); break;
      case kRunPozaPlik: b.more(x + 1, 1); break;
      case kSlotPoza: b.slot(hash("(xc"), 999); break;
    }
    b.nowyslowo(c.form, 0, 1);
    test::Capture screen;
    EXPECT_EQ(szukaj(b.analiza(), c.form), 0);
    EXPECT_EQ(test::gramlemma(b.analiza()), c.want);
    EXPECT_EQ(b.analiza().poziom, -1);
  }
}

// The read limit of the walks inside a derivation: the nested search's
// first key, whose head lies kOdczyty records down its chain, is still
// walked; one record further it is cut as if absent. The form's own walks
// (depth 0) are never cut.
TEST(SzukajwTest, ReadLimitCutsOnlyWalksInsideDerivations) {
  const struct {
    const char* slowo;
    long pozycja;  // of the head of "(kot" in its chain
    Pary want;
  } cases[] = {
      {"ab", kOdczyty, {{"x", "kot"}}},
      {"ab", kOdczyty + 1, {}},
      {"kot", kOdczyty + 1, {{"M.lp", "kot"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.slowo) + " " + std::to_string(c.pozycja));
    MalaBaza b;
    b.run("(ab", {{"s x", "kot", 2, ""}});
    b.lancuch(hash("(kot"), static_cast<int>(c.pozycja - 1));
    b.run("(kot", {{"m1 M.lp", ""}});
    b.nowyslowo(c.slowo, 0, 1);
    test::Capture screen;
    szukaj(b.analiza(), c.slowo);
    EXPECT_EQ(test::gramlemma(b.analiza()), c.want);
  }
}

TEST(PoliczTest, LimitToTheRecordAndNoneAtDepthZero) {
  const struct {
    int poziom;
    long przed, ile;
    bool wynik;
    long po;
  } cases[] = {
      {1, kOdczyty - 5, 5, true, kOdczyty},
      {1, kOdczyty - 5, 6, false, kOdczyty + 1},
      {2, kOdczyty + 3, 0, true, kOdczyty + 3},
      {2, kOdczyty + 3, 1, false, kOdczyty + 4},
      {0, kOdczyty, 100, true, kOdczyty},
  };
  MalaBaza b;
  Analiza& a = b.analiza();
  for (const auto& c : cases) {
    a.poziom = c.poziom;
    a.odczyty = c.przed;
    EXPECT_EQ(policz(a, c.ile), c.wynik) << c.poziom << " " << c.przed << " " << c.ile;
    EXPECT_EQ(a.odczyty, c.po) << c.poziom << " " << c.przed << " " << c.ile;
  }
}

// A chain that loops ends at its backward link, not at the read limit of
// the whole analysis: the word's later keys are still walked and found.
TEST(SzukajwTest, LoopingChainLeavesTheOtherKeysOfTheWord) {
  for (bool petla : {false, true}) {
    SCOPED_TRACE(petla ? "loop" : "sound");
    MalaBaza b;
    b.run("(zz", {{"m Z", ""}});  // record 0, which no link can name
    const int a = b.run("(xa", {{"m A", ""}});
    const int x = b.run("(xb", {{"m M", ""}});
    b.run("-c", {{"m C", ""}});  // the key of xc at 1, walked after "(xc"
    if (petla) b.nextkey(x, a);
    b.nowyslowo("xc", 0, 1);
    test::Capture screen;
    EXPECT_EQ(szukaj(b.analiza(), "xc"), 0);
    EXPECT_EQ(test::gramlemma(b.analiza()), (Pary{{"C", "xc"}}));
  }
}

}  // namespace
}  // namespace kep
