#include "dictionary/dictionary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/working_table.h"
#include "tests/dictionary/dictionary_fixture.h"

namespace kep::test {
namespace {

using Teksty = std::vector<std::string>;

// A record split as the lookup splits it.
struct Trzymany {
  char haslo[kSlowRekord];
  char op[kOpis];
  char dod[kSlowDodatki];
};

class DictionaryFileTest : public DictionaryTest {
 protected:
  // Opens the commit of an existing dictionary holding `backup`, as leaving
  // the analyser menu does, and adds `chain` to the working table.
  void prepare(const Teksty& backup, const std::vector<std::pair<const char*, const char*>>& chain) {
    writefile(gdzieslow, recs(backup));
    ASSERT_EQ(changeslow(), 1);
    for (const auto& [h, d] : chain) ASSERT_EQ(dosl(h, d), 1);
  }
};

// The one splitter of a record, for the lookup and the merge alike.
TEST_F(DictionaryFileTest, RecordSplit) {
  const std::string bez(kSlowRekord, 'k');  // no blank, no NUL
  const struct {
    std::string bajty;
    std::string haslo;
    std::string opis;
    std::string dodatki;
  } przypadki[] = {
      {rec("kot s1"), "kot", "s1", ""},
      {rec("kot s1 (x)"), "kot", "s1", "(x)"},
      {rec("kot s1 a b c"), "kot", "s1", "a b c"},
      {rec("kot"), "kot", "", ""},
      {rec("kot "), "kot", "", ""},
      {rec(" s1"), "", "s1", ""},
      {rec("kot " + std::string(30, 'd')), "kot", "ddddddddddddddddddddd", ""},
      {rec("kot s1 " + std::string(30, 'e')), "kot", "s1", "eeeeeeeeeeeeeee"},
      {bez, std::string(46, 'k'), "", ""},
      {std::string(46, 'k') + ' ', std::string(46, 'k'), "", ""},
      {"kot " + std::string(43, 'd'), "kot", "ddddddddddddddddddddd", ""},
      {"kot s1 " + std::string(40, 'e'), "kot", "s1", "eeeeeeeeeeeeeee"},
  };
  for (const auto& p : przypadki) {
    ASSERT_EQ(p.bajty.size(), static_cast<std::size_t>(kSlowRekord));
    char r[kSlowRekord];
    char op[kOpis];
    char dod[kSlowDodatki];
    std::memcpy(r, p.bajty.data(), sizeof r);
    std::memset(op, 'X', sizeof op);
    std::memset(dod, 'X', sizeof dod);
    rozdziel(r, op, dod);
    EXPECT_EQ(r, p.haslo) << p.bajty;
    EXPECT_EQ(op, p.opis) << p.bajty;
    EXPECT_EQ(dod, p.dodatki) << p.bajty;
  }
}

TEST_F(DictionaryFileTest, BinarySearchProbes) {
  const Teksty trzy = {"b x", "d x", "f x"};
  const struct {
    int s;
    const char* haslo;
    int wynik;
    std::vector<int> proby;
  } przypadki[] = {
      {1, "b", 1, {1}},
      {1, "c", 0, {1, 1}},
      {1, "a", 0, {1, 1}},
      {2, "d", 1, {1, 2}},
      {3, "f", 1, {2, 2, 3}},
      {3, "b", 1, {2, 1}},
      {3, "a", 0, {2, 1, 1}},
      {3, "g", 0, {2, 2, 3}},
      {3, "e", 0, {2, 2, 3}},
  };
  z().wsadowy(true);
  for (const auto& p : przypadki) {
    SCOPED_TRACE(std::to_string(p.s) + " " + p.haslo);
    closestreams();
    const Teksty pliku(trzy.begin(), trzy.begin() + p.s);
    std::vector<int> proby;
    Trzymany t;
    EXPECT_EQ(bisekcja(p.s, p.haslo, "x",
                       [&](std::int32_t n) {
                         proby.push_back(n);
                         std::memcpy(t.haslo, rec(pliku[n - 1]).data(), kSlowRekord);
                         rozdziel(t.haslo, t.op, t.dod);
                         return HasloOpis{t.haslo, t.op};
                       }),
              p.wynik);
    EXPECT_EQ(proby, p.proby);
    // The lookup in memory over the same file answers alike.
    writefile(gdzieslow, recs(pliku));
    {
      Capture out;
      slowstart1();
    }
    ASSERT_EQ(z().rekordy(), p.s);
    EXPECT_EQ(lookup(p.haslo, "x"), p.wynik);
  }
}

// A file sorted only pairwise: the collation is no total order, so the
// bisection, in memory as on the file, may miss a pair that is there, and
// it decides which of two equal records gives the additions.
TEST_F(DictionaryFileTest, LookupFollowsTheBisection) {
  const struct {
    Teksty plik;
    const char* haslo;
    int wynik;
    const char* dodatki;
  } przypadki[] = {
      {{"kot s1 (a)", "kot s1 (b)", "kot s1 (c)"}, "kot", 1, "(b)"},
      {{"b x", "c x", "a x"}, "a", 0, ""},  // there, but out of the bisection's way
      {{"b x", "c x", "a x"}, "c", 1, ""},
  };
  z().wsadowy(true);
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.plik[0] + " / " + p.haslo);
    closestreams();
    writefile(gdzieslow, recs(p.plik));
    {
      Capture out;
      slowstart1();
    }
    std::strcpy(dodatki, "");
    EXPECT_EQ(lookup(p.haslo, p.plik[0].substr(p.plik[0].find(' ') + 1, 2)), p.wynik);
    EXPECT_STREQ(dodatki, p.dodatki);
  }
}

// A confirmation waits in the working table, where the analysis looks
// first; the lookup dictionary holds the file alone and gives the additions
// of the record that confirms a pair.
TEST_F(DictionaryFileTest, ConfirmationsWaitInTheTable) {
  writefile(gdzieslow, recs({"kot s1 (x)"}));
  z().wsadowy(true);
  Capture out;
  slowstart1();
  ASSERT_EQ(dosl("pies", "s2"), 1);
  EXPECT_EQ(wtablicy("pies", "s2"), 1);
  EXPECT_EQ(wtablicy("kot", "s1"), 0);
  char d[kSlowDodatki] = "";
  EXPECT_EQ(wyszukiwanie().jest("pies", "s2", d), 0);
  EXPECT_EQ(wyszukiwanie().jest("kot", "s1", d), 1);
  EXPECT_STREQ(d, "(x)");
  std::strcpy(d, "-");
  EXPECT_EQ(wyszukiwanie().jest("kot", "s2", d), 0);
  EXPECT_STREQ(d, "-");  // left as it was
}

TEST_F(DictionaryFileTest, MergeInterleavesBackupAndChain) {
  prepare({"ala x", "kot s2", "mama a"}, {{"aaa", "b"}, {"kot", "s1"}, {"kot", "s2"}, {"zeta", "a"}});
  EXPECT_EQ(z().rekordy(), 3);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), recs({"aaa b", "ala x", "kot s1", "kot s2", "mama a", "zeta a"}));
  EXPECT_EQ(tablica().zajete(), 0);
  EXPECT_FALSE(z().wczytany());
  EXPECT_EQ(bak(), recs({"ala x", "kot s2", "mama a"}));
}

// A backup record is copied as it was read: its additions and whatever
// follows its NUL.
TEST_F(DictionaryFileTest, MergeKeepsBackupRecordsWhole) {
  std::string zadodatkami = rec("kot s1 (x) y");
  zadodatkami[40] = 'Z';
  writefile(gdzieslow, zadodatkami + rec("mama a"));
  ASSERT_EQ(changeslow(), 1);
  ASSERT_EQ(dosl("kot", "s1"), 1);  // the same pair: written once, from the backup
  ASSERT_EQ(dosl("kot", "s0"), 1);
  ASSERT_EQ(dosl("kota", "s1"), 1);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), rec("kot s0") + zadodatkami + rec("kota s1") + rec("mama a"));
}

TEST_F(DictionaryFileTest, MergeWithOneSideEmpty) {
  prepare({"ala x", "kot s2"}, {});
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), recs({"ala x", "kot s2"}));

  closestreams();
  prepare({}, {{"kot", "s2"}, {"ala", "x"}});
  EXPECT_EQ(z().rekordy(), 0);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), recs({"ala x", "kot s2"}));
}

// A dictionary just created: the first merge writes the table alone.
TEST_F(DictionaryFileTest, NewDictionaryMergeWritesTheTable) {
  z().wsadowy(true);
  Capture out;
  slowstart();
  EXPECT_EQ(out.text(), "Nowy słownik\n");
  EXPECT_TRUE(z().nowy());
  EXPECT_TRUE(z().otwarty());  // the commit that makes it is open
  EXPECT_FALSE(exists(gdzieslow));
  ASSERT_EQ(dosl("kot", "s2"), 1);
  ASSERT_EQ(dosl("ala", "x"), 1);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_FALSE(z().nowy());
  EXPECT_EQ(dict(), recs({"ala x", "kot s2"}));
  EXPECT_FALSE(exists(gdzieslowbak));
}

TEST_F(DictionaryFileTest, EveryMergedPairIsFoundLater) {
  // Lower-case ASCII and the Polish letters, on which the order is total.
  const std::string litery = "abcdefghijklmnopqrstuvwxyz\xb1\xe6\xea\xb3\xf1\xf3\xb6\xbc\xbf";
  std::mt19937 los(12345);
  auto tekst = [&](int min, int max) {
    std::string s(std::uniform_int_distribution<int>(min, max)(los), ' ');
    for (char& c : s) c = litery[std::uniform_int_distribution<std::size_t>(0, litery.size() - 1)(los)];
    return s;
  };
  std::set<std::pair<std::string, std::string>> wzor;
  std::vector<std::pair<std::string, std::string>> dodane;
  z().wsadowy(true);
  for (int runda = 0; runda < 6; ++runda) {
    {
      Capture out;
      slowstart1();
    }
    z().zmieniony(true);
    for (int i = 0; i < 700; ++i) {
      std::pair<std::string, std::string> p;
      if (!dodane.empty() && i % 10 == 0)
        p = dodane[std::uniform_int_distribution<std::size_t>(0, dodane.size() - 1)(los)];  // again
      else
        p = {tekst(1, 12), tekst(0, 4)};
      ASSERT_EQ(dosl(p.first.c_str(), p.second.c_str()), 1);
      wzor.insert(p);
      dodane.push_back(p);
    }
    ASSERT_EQ(changeslow(), 1);
    ASSERT_EQ(flushslow(), 1);
    closestreams();

    {
      Capture out;
      slowstart1();
    }
    z().zmieniony(false);
    ASSERT_EQ(z().rekordy(), static_cast<std::int32_t>(wzor.size())) << runda;
    const Teksty zapisane = texts(dict());
    for (std::size_t i = 1; i < zapisane.size(); ++i) {
      const std::size_t a = zapisane[i - 1].find(' ');
      const std::size_t b = zapisane[i].find(' ');
      const int h = stringcmp(zapisane[i - 1].substr(0, a).c_str(), zapisane[i].substr(0, b).c_str());
      const int d = stringcmp(zapisane[i - 1].substr(a + 1).c_str(), zapisane[i].substr(b + 1).c_str());
      ASSERT_TRUE(h < 0 || (h == 0 && d < 0)) << zapisane[i - 1] << " / " << zapisane[i];
    }
    for (const auto& [h, d] : wzor) ASSERT_EQ(lookup(h, d), 1) << runda << " " << h << " " << d;
    for (int i = 0; i < 300; ++i) {
      const std::string h = tekst(1, 12);
      const std::string d = tekst(0, 4);
      EXPECT_EQ(lookup(h, d), wzor.count({h, d}) ? 1 : 0) << h << " " << d;
    }
    closestreams();
  }
}

// A commit leaves every name as it is until the new dictionary is whole in
// its temporary file; then the dictionary becomes the backup, replacing the
// older one.
TEST_F(DictionaryFileTest, CommitReplacesTheOlderBackup) {
  const std::string tmp = scratch.path("slow98.tmp");
  writefile(gdzieslow, recs({"ala x", "kot s1"}));
  writefile(gdzieslowbak, recs({"stary x"}));
  ASSERT_EQ(changeslow(), 1);
  EXPECT_EQ(dict(), recs({"ala x", "kot s1"}));
  EXPECT_EQ(bak(), recs({"stary x"}));
  EXPECT_TRUE(exists(tmp));
  EXPECT_EQ(z().rekordy(), 2);
  EXPECT_TRUE(z().otwarty());
  EXPECT_TRUE(z().otwarty());
  EXPECT_TRUE(z().blokada().mam());
  ASSERT_EQ(dosl("kot", "s2"), 1);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), recs({"ala x", "kot s1", "kot s2"}));
  EXPECT_EQ(bak(), recs({"ala x", "kot s1"}));
  EXPECT_FALSE(exists(tmp));
  EXPECT_FALSE(z().blokada().mam());
  EXPECT_FALSE(z().otwarty());
}

// An empty dictionary is not moved over the backup: the backup keeps the
// older pairs.
TEST_F(DictionaryFileTest, EmptyDictionaryDoesNotReplaceTheBackup) {
  writefile(gdzieslow, "");
  writefile(gdzieslowbak, recs({"stary x"}));
  ASSERT_EQ(changeslow(), 1);
  ASSERT_EQ(dosl("kot", "s2"), 1);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), recs({"kot s2"}));
  EXPECT_EQ(bak(), recs({"stary x"}));
}

// A dictionary whose size is no whole number of records is reported when
// opened. With a whole backup beside it no commit starts: the message says
// what to do, and nothing changes. Without one, it is merged as it is, and
// goes to the backup as it was.
TEST_F(DictionaryFileTest, CutDictionary) {
  const std::string uciety = recs({"ala x", "kot s1"}) + "kot s2";
  const std::string zkopia = std::string("\nSłownik ") + gdzieslow + " jest ucięty - cała poprzednia wersja jest w " +
                        gdzieslowbak +
                        ": przywróć ją (kep99 --restore-dictionary) albo usuń; do tego czasu nowe hasła nie będą zapisywane\n";
  const std::string bez = std::string("\nSłownik ") + gdzieslow + " jest ucięty - część hasła na końcu pominięta\n";
  z().wsadowy(true);
  for (const bool kopia : {true, false}) {
    SCOPED_TRACE(kopia ? "whole backup" : "no backup");
    closestreams();
    writefile(gdzieslow, uciety);
    std::remove(gdzieslowbak);
    if (kopia) writefile(gdzieslowbak, recs({"ala x", "kot s1", "kot s2", "mama a"}));
    const std::string przed = bak();
    {
      Capture out;
      slowstart1();
      EXPECT_EQ(out.text(), "Liczba hasel = 2\n" + (kopia ? zkopia : bez));
    }
    z().zmieniony(true);
    ASSERT_EQ(dosl("zeta", "a"), 1);
    {
      Capture out;
      EXPECT_EQ(changeslow(), kopia ? 0 : 1);
      EXPECT_EQ(out.text(), kopia ? zkopia : "");
    }
    if (kopia) {
      EXPECT_EQ(dict(), uciety);
      EXPECT_EQ(bak(), przed);
      EXPECT_FALSE(exists(scratch.path("slow98.tmp")));
      EXPECT_FALSE(z().blokada().mam());
      EXPECT_TRUE(z().wczytany());  // still open for lookups
      // A build does not write into it either.
      bezslow = 0;
      Capture out;
      slowstart();
      EXPECT_EQ(out.text(), zkopia);
      EXPECT_EQ(bezslow, 1);
    } else {
      ASSERT_EQ(flushslow(), 1);
      EXPECT_EQ(dict(), recs({"ala x", "kot s1", "zeta a"}));
      EXPECT_EQ(bak(), uciety);
    }
    tablica().wyczysc();
    z().zmieniony(false);
  }
}

TEST_F(DictionaryFileTest, OpeningForTheAnalyser) {
  const struct {
    int rozmiar;  // bytes of the dictionary, -1 for none
    int batch;
    std::string ekran;
    std::int32_t rekordy;
  } przypadki[] = {
      {-1, 0, "Nowy słownik\n", 0},
      {-1, 1, "Nowy słownik\n", 0},
      {235, 0, "Jest słownik - moment ...\nLiczba hasel = 5\n", 5},
      {235, 1, "Liczba hasel = 5\n", 5},
      {240, 1, std::string("Liczba hasel = 5\n\nSłownik ") + gdzieslow + " jest ucięty - część hasła na końcu pominięta\n", 5},
      {0, 1, "Liczba hasel = 0\n", 0},
  };
  for (const auto& p : przypadki) {
    closestreams();
    std::remove(gdzieslow);
    if (p.rozmiar >= 0) writefile(gdzieslow, std::string(p.rozmiar, 'a'));
    z().wsadowy(p.batch != 0);
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), p.ekran) << p.rozmiar << " " << p.batch;
    EXPECT_EQ(z().rekordy(), p.rekordy);
    EXPECT_EQ(z().nowy(), p.rozmiar < 0);
    EXPECT_TRUE(z().wczytany());
    EXPECT_EQ(readfile(gdzieslow).size(), static_cast<std::size_t>(p.rozmiar < 0 ? 0 : p.rozmiar));
    EXPECT_EQ(lookup("kot", "s1"), 0);
  }
}

// Records out of order are reported at the opening, wherever they stand;
// the dictionary is still used as it is.
TEST_F(DictionaryFileTest, OutOfOrderDictionaryIsReported) {
  Teksty duzo;
  for (int i = 0; i < 1030; ++i) duzo.push_back("w" + std::to_string(100000 + i) + " m1");
  Teksty zlamany = duzo;
  std::swap(zlamany[1024], zlamany[1025]);  // across the boundary of a block read
  const struct {
    const char* name;
    Teksty records;
    bool reported;
  } cases[] = {
      {"sorted", {"ala x", "kot s1", "kot s2 (a)", "mama a"}, false},
      {"equal neighbours", {"kot s1", "kot s1"}, false},
      {"Polish order", {"lody x", "łoś x", "mama x"}, false},
      {"headwords swapped", {"łoś x", "lody x"}, true},
      {"descriptions swapped", {"kot s2", "kot s1"}, true},
      {"one record", {"zeta a"}, false},
      {"many, sorted", duzo, false},
      {"many, two swapped late", zlamany, true},
  };
  z().wsadowy(true);
  for (const auto& c : cases) {
    closestreams();
    writefile(gdzieslow, recs(c.records));
    std::string ekran;
    {
      Capture out;
      slowstart1();
      ekran = out.text();
    }
    std::string oczekiwany = "Liczba hasel = " + std::to_string(c.records.size()) + "\n";
    if (c.reported)
      oczekiwany += std::string("\nSłownik ") + gdzieslow + " nie jest uporządkowany - nie wszystkie hasła zostaną znalezione\n";
    EXPECT_EQ(ekran, oczekiwany) << c.name;
    EXPECT_EQ(z().rekordy(), static_cast<std::int32_t>(c.records.size())) << c.name;
    const std::string& pierwszy = c.records.front();
    EXPECT_EQ(lookup(pierwszy.substr(0, pierwszy.find(' ')), pierwszy.substr(pierwszy.find(' ') + 1, 2)), 1)
        << c.name;
  }
}

// The build's opening opens a commit at once; the names change only when a
// merge is put in place.
TEST_F(DictionaryFileTest, OpeningForABuildOpensACommit) {
  for (int b : {0, 1}) {
    closestreams();
    writefile(gdzieslow, recs({"ala x", "kot s1"}));
    z().wsadowy(b != 0);
    bezslow = 0;
    ASSERT_EQ(dosl("stale", "x"), 1);
    Capture out;
    slowstart();
    EXPECT_EQ(out.text(), b ? "" : "Jest słownik - moment ...\n");
    EXPECT_FALSE(z().nowy());
    EXPECT_EQ(bezslow, 0);
    EXPECT_EQ(tablica().zajete(), 0);
    EXPECT_EQ(z().rekordy(), 2);
    EXPECT_TRUE(z().otwarty());
    EXPECT_EQ(dict(), recs({"ala x", "kot s1"}));
    EXPECT_FALSE(exists(gdzieslowbak));
    ASSERT_EQ(flushslow(), 1);
    EXPECT_EQ(dict(), recs({"ala x", "kot s1"}));
    EXPECT_EQ(bak(), recs({"ala x", "kot s1"}));
    std::remove(gdzieslowbak);
  }
}

// --- Failures -------------------------------------------------------------

TEST_F(DictionaryFileTest, RotationThatCannotMoveTheDictionary) {
  const std::string komunikat =
      std::string("\nNie mogę przenieść słownika ") + gdzieslow + " do " + gdzieslowbak + "\n";
  // No dictionary: the commit makes it.
  {
    Capture out;
    EXPECT_EQ(changeslow(), 1);
    ASSERT_EQ(dosl("kot", "s1"), 1);
    EXPECT_EQ(flushslow(), 1);
    EXPECT_EQ(out.text(), "");
  }
  EXPECT_EQ(dict(), recs({"kot s1"}));
  EXPECT_FALSE(z().wczytany());

  // The backup name is taken by a directory: the dictionary stays, still
  // open for lookups.
  std::remove(gdzieslowbak);
  ASSERT_EQ(mkdir(gdzieslowbak, 0700), 0);
  writefile(std::string(gdzieslowbak) + "/x", "x");
  writefile(gdzieslow, recs({"kot s1"}));
  z().wsadowy(true);
  {
    Capture out;
    slowstart1();
  }
  {
    Capture out;
    EXPECT_EQ(changeslow(), 0);
    EXPECT_EQ(out.text(), komunikat);
  }
  EXPECT_EQ(dict(), recs({"kot s1"}));
  EXPECT_TRUE(z().wczytany());
  EXPECT_EQ(lookup("kot", "s1"), 1);

  // A build that cannot rotate writes nothing into the dictionary.
  bezslow = 0;
  {
    Capture out;
    slowstart();
    EXPECT_EQ(out.text(), komunikat);
  }
  EXPECT_EQ(bezslow, 1);
  EXPECT_EQ(dosl("ala", "x"), 1);
  EXPECT_EQ(flushslow(), 0);
  EXPECT_EQ(dict(), recs({"kot s1"}));
}

// A commit whose files cannot be opened (no descriptor left for the
// dictionary, the temporary file not created) changes nothing.
TEST_F(DictionaryFileTest, CommitThatCannotOpenItsFilesChangesNothing) {
  writefile(gdzieslow, recs({"kot s1"}));
  writefile(gdzieslowbak, recs({"stary x"}));
  const struct {
    const char* name;
    std::string ekran;
  } przypadki[] = {
      {"no descriptor for the dictionary", std::string("\nNie mogę otworzyć słownika ") + gdzieslow + "\n"},
      {"temporary file not created", std::string("\nNie mogę utworzyć słownika ") + gdzieslow + "\n"},
  };
  Zapis& zapis = z();
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.name);
    int wynik;
    std::string ekran;
    {
      Capture out;
      if (p.ekran.find("otworzyć") != std::string::npos) {
        // No member call of the fixture here: the sanitizer's check of its
        // type needs a descriptor.
        FdLimit one(1);  // the lock file opens, the dictionary does not
        wynik = zapis.zglos(zapis.zacznij()) ? 1 : 0;
      } else {
        Awaria a(Operacja::otwarcie, 2);  // the lock file opens, the temporary file does not
        wynik = changeslow();
      }
      ekran = out.text();
    }
    EXPECT_EQ(wynik, 0);
    EXPECT_EQ(ekran, p.ekran);
    EXPECT_EQ(dict(), recs({"kot s1"}));
    EXPECT_EQ(bak(), recs({"stary x"}));
    EXPECT_FALSE(exists(scratch.path("slow98.tmp")));
    EXPECT_FALSE(z().wczytany());
    EXPECT_FALSE(z().otwarty());
    EXPECT_FALSE(z().blokada().mam());
  }
}

// A dictionary that exists but cannot be opened is never replaced by an
// empty one.
TEST_F(DictionaryFileTest, UnopenableDictionaryIsNotRecreated) {
  writefile(gdzieslow, recs({"kot s1"}));
  z().wsadowy(true);
  bezslow = 0;
  Zapis& zapis = z();
  for (int analizator : {1, 0}) {
    std::string ekran;
    {
      Capture out;
      Status s;
      {
        // No member call of the fixture here: the sanitizer's check of its
        // type needs a descriptor.
        FdLimit none(0);
        s = analizator ? kep::slowstart1(zapis) : kep::slowstart(zapis);
      }
      zapis.zglos(s);
      if (!analizator && !s) bezslow = 1;
      ekran = out.text();
    }
    EXPECT_EQ(ekran, std::string("\nNie mogę otworzyć słownika ") + gdzieslow + "\n");
    EXPECT_FALSE(z().wczytany());
    EXPECT_EQ(dict(), recs({"kot s1"}));
    EXPECT_EQ(lookup("kot", "s1"), 0);
  }
  EXPECT_EQ(bezslow, 1);
}

// A directory or a named pipe under the dictionary's name is no dictionary:
// it is neither counted nor rotated, and nothing is created in its place.
// The pipe is held open for writing here, so that a regression fails
// instead of waiting for a writer.
TEST_F(DictionaryFileTest, NameThatIsNoRegularFile) {
  const std::string otworz = std::string("\nNie mogę otworzyć słownika ") + gdzieslow + "\n";
  const std::string przenies = std::string("\nNie mogę przenieść słownika ") + gdzieslow + " do " + gdzieslowbak + "\n";
  for (const char* rodzaj : {"directory", "pipe"}) {
    SCOPED_TRACE(rodzaj);
    closestreams();
    std::remove(gdzieslowbak);
    int pisarz = -1;
    if (std::string(rodzaj) == "directory") {
      ASSERT_EQ(mkdir(gdzieslow, 0700), 0);
    } else {
      ASSERT_EQ(mkfifo(gdzieslow, 0600), 0);
      pisarz = open(gdzieslow, O_RDWR | O_NONBLOCK);
      ASSERT_GE(pisarz, 0);
    }
    z().wsadowy(true);
    odmowy(otworz, przenies, otworz);
    EXPECT_FALSE(exists(gdzieslowbak));
    struct stat st;
    ASSERT_EQ(stat(gdzieslow, &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
    if (pisarz >= 0) close(pisarz);
    ASSERT_EQ(std::remove(gdzieslow), 0);
  }
}

TEST_F(DictionaryFileTest, DictionaryThatCannotBeCreated) {
  strcopy((scratch.dir() + "/brak/slow98.kep").c_str(), gdzieslow);
  nowyzapis();
  z().wsadowy(true);
  const std::string komunikat = std::string("Nowy słownik\n\nNie mogę utworzyć słownika ") + gdzieslow + "\n";
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), komunikat);
  }
  EXPECT_FALSE(z().wczytany());
  z().zmieniony(true);
  ASSERT_EQ(dosl("kot", "s1"), 1);
  EXPECT_EQ(lookup("kot", "s1"), 1);
  EXPECT_EQ(lookup("ala", "x"), 0);
  bezslow = 0;
  {
    Capture out;
    slowstart();
    EXPECT_EQ(out.text(), komunikat);
  }
  EXPECT_EQ(bezslow, 1);
}

// A dictionary opened for lookups is only read: a merge into it writes
// nothing and leaves it on disk.
TEST_F(DictionaryFileTest, NoMergeIntoADictionaryOpenForReading) {
  writefile(gdzieslow, recs({"kot s1"}));
  z().wsadowy(true);
  Capture out;
  slowstart1();
  ASSERT_EQ(dosl("ala", "x"), 1);
  EXPECT_EQ(flushslow(), 0);
  EXPECT_EQ(out.text(), "Liczba hasel = 1\n");
  EXPECT_EQ(dict(), recs({"kot s1"}));
  EXPECT_EQ(tablica().zajete(), 0);
  EXPECT_FALSE(z().wczytany());
}

// A merge that cannot be written (a full disk at any write, at the fsync;
// the file-size limit) or put in place (either rename refused) leaves the
// dictionary as it was, and no temporary file.
TEST_F(DictionaryFileTest, FailedMergeLeavesTheDictionary) {
  const std::string blad =
      std::string("\nBłąd zapisu słownika ") + gdzieslow + " - nowe hasła pominięte, słownik bez zmian\n";
  const std::string przenies1 = std::string("\nNie mogę przenieść słownika ") + gdzieslow + " do " + gdzieslowbak + "\n";
  const std::string przenies2 =
      std::string("\nNie mogę przenieść słownika ") + scratch.path("slow98.tmp") + " do " + gdzieslow + "\n";
  const struct {
    Operacja op;
    int n, blad, ile;  // the n-th operation fails with blad; pairs added
    std::string ekran;
  } przypadki[] = {
      {Operacja::zapis, 1, ENOSPC, 2, blad},      {Operacja::zapis, 1, EFBIG, 2, blad},
      {Operacja::zapis, 2, ENOSPC, 2000, blad},   {Operacja::fsync, 1, EIO, 2, blad},
      {Operacja::przemianowanie, 1, EIO, 2, przenies1}, {Operacja::przemianowanie, 2, EIO, 2, przenies2},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(std::to_string(static_cast<int>(p.op)) + " " + std::to_string(p.n) + " " + std::to_string(p.ile));
    closestreams();
    std::remove(gdzieslowbak);
    writefile(gdzieslow, recs({"kot s1 (x)", "mama a"}));
    ASSERT_EQ(changeslow(), 1);
    for (int i = 0; i < p.ile; ++i) ASSERT_EQ(dosl(("a" + std::to_string(i)).c_str(), "x"), 1);
    Capture out;
    {
      Awaria a(p.op, p.n, p.blad);
      EXPECT_EQ(flushslow(), 0);
    }
    EXPECT_EQ(out.text(), p.ekran);
    EXPECT_EQ(dict(), recs({"kot s1 (x)", "mama a"}));
    EXPECT_FALSE(exists(scratch.path("slow98.tmp")));
    EXPECT_FALSE(z().wczytany());
    EXPECT_FALSE(z().otwarty());
    EXPECT_EQ(tablica().zajete(), 0);
    EXPECT_FALSE(z().blokada().mam());
  }

  // A new dictionary that cannot be written is not made.
  closestreams();
  std::remove(gdzieslow);
  std::remove(gdzieslowbak);
  z().wsadowy(true);
  {
    Capture out;
    slowstart();
  }
  ASSERT_TRUE(z().nowy());
  ASSERT_EQ(dosl("kot", "s1"), 1);
  Capture out;
  {
    Awaria a(Operacja::zapis, 1);
    EXPECT_EQ(flushslow(), 0);
  }
  EXPECT_EQ(out.text(), blad);
  EXPECT_FALSE(exists(gdzieslow));
  EXPECT_FALSE(exists(gdzieslowbak));
}

// What a killed commit leaves is put right at the next start: a temporary
// file beside the dictionary never reported success and is removed; one
// without the dictionary is the whole new dictionary and takes its place.
// One that another process may be writing now is left alone.
TEST_F(DictionaryFileTest, LeftoverOfAKilledCommit) {
  const std::string tmp = scratch.path("slow98.tmp");
  const std::string stary = recs({"ala x", "kot s1"});
  const std::string nowy = recs({"ala x", "kot s1", "kot s2"});
  z().wsadowy(true);

  writefile(gdzieslow, stary);
  writefile(tmp, nowy.substr(0, 60));
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), "\nNiedokończony zapis słownika " + tmp + " usunięty - słownik bez zmian\nLiczba hasel = 2\n");
  }
  EXPECT_EQ(dict(), stary);
  EXPECT_FALSE(exists(tmp));

  closestreams();
  std::remove(gdzieslow);
  writefile(gdzieslowbak, stary);
  writefile(tmp, nowy);
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), std::string("\nSłownik ") + gdzieslow + " odtworzony z przerwanego zapisu\nLiczba hasel = 3\n");
  }
  EXPECT_EQ(dict(), nowy);
  EXPECT_EQ(bak(), stary);
  EXPECT_FALSE(exists(tmp));
  EXPECT_EQ(lookup("kot", "s2"), 1);

  // The build's opening does the same.
  closestreams();
  writefile(tmp, "x");
  bezslow = 0;
  {
    Capture out;
    slowstart();
    EXPECT_EQ(out.text(), "\nNiedokończony zapis słownika " + tmp + " usunięty - słownik bez zmian\n");
  }
  EXPECT_TRUE(z().otwarty());
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), nowy);

  closestreams();
  writefile(tmp, "x");
  ObcyZamek obcy(scratch.path("baza.lck"));
  ASSERT_TRUE(obcy.ok());
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), "Liczba hasel = 3\n");
  }
  EXPECT_EQ(readfile(tmp), "x");
}

// Leaving the analyser without confirmations removes the dictionary that it
// found or made empty, but only that very file: one that another process
// merged into its place meanwhile stays.
TEST_F(DictionaryFileTest, EmptyDictionaryRemovedOnlyWhenStillTheSame) {
  z().wsadowy(true);
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), "Nowy słownik\n");
  }
  ASSERT_TRUE(exists(gdzieslow));
  usunpustyslow();
  EXPECT_FALSE(exists(gdzieslow));
  EXPECT_FALSE(z().wczytany());

  {
    Capture out;
    slowstart1();
  }
  const std::string inny = scratch.path("inny");
  writefile(inny, recs({"kot s1"}));
  ASSERT_EQ(std::rename(inny.c_str(), gdzieslow), 0);
  usunpustyslow();
  EXPECT_EQ(dict(), recs({"kot s1"}));
}

// A pair encoded by kodujhaslo reads back unchanged and is found by the
// lookup; a pair that cannot be one record is refused with an empty record.
TEST_F(DictionaryFileTest, EncodedPairsReadBackAndAreFound) {
  const std::string h44(44, 'h');
  const struct {
    std::string haslo, opis;
    int wynik;
  } przypadki[] = {
      {"kot", "m1", 1},
      {"żółw", "ż12", 1},
      {h44, "x", 1},                    // 44 + blank + 1 + NUL = 47
      {"ala", std::string(21, 'd'), 1}, // the longest description
      {h44 + "h", "x", 0},              // one byte too many
      {"ala", std::string(22, 'd'), 0},
      {"", "m1", 0},
      {"kot", "", 0},
      {"k t", "m1", 0},
      {"kot", "m 1", 0},
  };
  std::string plik;
  std::vector<std::pair<std::string, std::string>> dobre;
  for (const auto& p : przypadki) {
    char r[kSlowRekord];
    std::memset(r, 'X', sizeof r);
    EXPECT_EQ(kodujhaslo(p.haslo.c_str(), p.opis.c_str(), r), p.wynik) << p.haslo << " " << p.opis;
    if (p.wynik == 0) {
      EXPECT_EQ(std::string(r, sizeof r), std::string(kSlowRekord, '\0')) << p.haslo;
      continue;
    }
    EXPECT_EQ(std::string(r, sizeof r), rec(p.haslo + " " + p.opis));
    dobre.emplace_back(p.haslo, p.opis);
  }
  std::sort(dobre.begin(), dobre.end(),
            [](const auto& a, const auto& b) { return stringcmp(a.first.c_str(), b.first.c_str()) < 0; });
  for (const auto& [h, d] : dobre) {
    char r[kSlowRekord];
    ASSERT_EQ(kodujhaslo(h.c_str(), d.c_str(), r), 1);
    plik.append(r, sizeof r);
  }
  writefile(gdzieslow, plik);
  z().wsadowy(true);
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), "Liczba hasel = " + std::to_string(dobre.size()) + "\n");
  }
  ASSERT_TRUE(z().wczytany());
  ASSERT_EQ(wyszukiwanie().ile(), static_cast<std::int32_t>(dobre.size()));
  for (std::size_t i = 0; i < dobre.size(); ++i) {
    const auto& [h, d] = dobre[i];
    Trzymany t;
    std::memcpy(t.haslo, plik.data() + i * kSlowRekord, kSlowRekord);
    rozdziel(t.haslo, t.op, t.dod);
    EXPECT_EQ(t.haslo, h);
    EXPECT_EQ(t.op, d);
    EXPECT_STREQ(t.dod, "");
    // A looked-up headword has at most 30 characters.
    if (h.size() < static_cast<std::size_t>(kForma)) {
      std::strcpy(dodatki, "?");
      EXPECT_EQ(lookup(h, d), 1) << h;
      EXPECT_STREQ(dodatki, "");
    }
  }
}

}  // namespace
}  // namespace kep::test
