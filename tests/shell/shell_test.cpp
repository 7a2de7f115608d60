// In-process tests of the shell: paths, menu texts in their encoding, the
// analysis blocks of the results file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/engine.h"
#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "dictionary/resident_dictionary.h"
#include "common/console.h"
#include "shell/state.h"
#include "common/text.h"
#include "shell/analyser_menu.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "shell/startup.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::Capture;
using test::Scratch;

TEST(PathsTest, PrefixIsJoinedToEveryFileName) {
  Scratch s;
  ASSERT_TRUE(ustawsciezki("BAZA/"));
  EXPECT_STREQ(gdzieitok, "BAZA/baza.x");
  EXPECT_STREQ(gdziebaza, "BAZA/baza.kep");
  EXPECT_STREQ(gdziehash, "BAZA/baza.hsh");
  EXPECT_STREQ(gdzieslow, "BAZA/slow98.kep");
  EXPECT_STREQ(gdzieslowbak, "BAZA/slownik.bak");
  EXPECT_STREQ(katbaza, "BAZA/");
  ASSERT_TRUE(ustawsciezki("/srv/x"));  // no separator is added
  EXPECT_STREQ(gdziebaza, "/srv/xbaza.kep");
}

TEST(PathsTest, PrefixOf88FitsAnd89IsRefused) {
  Scratch s;
  std::string p88(88, 'k');
  ASSERT_TRUE(ustawsciezki(p88.c_str()));
  EXPECT_EQ(std::string(gdzieslowbak), p88 + "slownik.bak");
  std::string p89(89, 'k');
  EXPECT_FALSE(ustawsciezki(p89.c_str()));
  EXPECT_EQ(std::string(gdzieslowbak), p88 + "slownik.bak");  // left as they were
}

TEST(EncodingTest, MenuLiteralsAreIso88592Bytes) {
  Scratch s;
  Capture cap;
  printm2(Sesja());
  // "przełącznik pisania do słownika" and "obsługi": ł = B3, ą = B1.
  EXPECT_NE(cap.text().find("prze\xb3\xb1\x63znik pisania do s\xb3ownika: off"), std::string::npos);
  EXPECT_NE(cap.text().find("koniec obs\xb3ugi bazy\n"), std::string::npos);
  EXPECT_EQ(cap.text().find('\xc5'), std::string::npos);  // no UTF-8 lead byte of ł or ą
}

TEST(StripnewlinesTest, CutsAtFirstNewline) {
  char a[20] = "dane.kep\nreszta";
  EXPECT_EQ(stripnewlines(a), 1);
  EXPECT_STREQ(a, "dane.kep");
  char b[20] = "bez konca";
  EXPECT_EQ(stripnewlines(b), 0);
  EXPECT_STREQ(b, "bez konca");
}

TEST(MenuKeysTest, NulIsNeverACommand) {
  EXPECT_TRUE(wybor("?/aib", 'a'));
  EXPECT_FALSE(wybor("?/aib", 'x'));
  EXPECT_FALSE(wybor("?/aib", '\0'));
}

// The analysis block of a word, written into a scratch results file.
class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.wynfile = std::tmpfile();
    a.ilewyn = 0;
  }
  void TearDown() override {
    std::fclose(s.wynfile);
    s.wynfile = nullptr;
  }
  void add(const char* split, const char* gram, const char* lemma, const char* desc, const char* extra, char mark) {
    Interpretacja& w = a.wynik[a.ilewyn++];
    strcopy(split, w.split);
    strcopy(gram, w.gram);
    strcopy(lemma, w.haslo);
    strcopy(desc, w.desc);
    strcopy(extra, w.extra);
    w.mark = mark;
  }
  std::string written() {
    std::fflush(s.wynfile);
    std::rewind(s.wynfile);
    std::string t;
    for (int c; (c = std::fgetc(s.wynfile)) != EOF;) t += static_cast<char>(c);
    return t;
  }
  Scratch scratch_;
  Sesja s;
  Baza baza;
  Slownik slownik;
  Analiza a{baza, slownik};
};

TEST_F(BlockTest, EntriesAndSeparators) {
  add("", "D.lp", "kot", "m2", "", '+');
  add("*m", "1.os", "by\xe6", "V", "(x)", '-');
  piszblok(s, a);
  EXPECT_EQ(written(), "%\n{{(D.lp) < kot(m2::)+ }%\n{*m(1.os) < by\xe6(V::(x))- } }%\n");
}

TEST_F(BlockTest, FilteredLastEntryPutsCloseOnItsOwnLine) {
  s.filtrowac = 1;
  strcopy("1", s.nawias);
  add("", "D.lp", "kot", "m2", "", '+');
  add("", "D.lp", "kota", "blp", "", '+');
  piszblok(s, a);
  EXPECT_EQ(written(), "%\n{{(D.lp) < kot(m2::)+ }%\n}%\n");
}

TEST_F(BlockTest, AllFilteredAndEmptyBlocks) {
  s.filtrowac = 1;
  strcopy("1", s.nawias);
  add("", "", "kota", "blp", "", '+');
  piszblok(s, a);
  piszpustyblok(s.wynfile);
  EXPECT_EQ(written(), "%\n{}%\n%\n{ }%\n");
}

}  // namespace
}  // namespace kep

namespace kep {
namespace {

TEST(AlarmTest, EachRingGivesOneDotAndRearms) {
  test::Capture cap;
  wypiszznak(SIGALRM);
  unsigned left = alarm(0);  // the handler armed 20 seconds again
  EXPECT_GT(left, 0u);
  EXPECT_LE(left, 20u);
  kropka();
  kropka();  // no second dot without a second ring
  EXPECT_EQ(cap.text(), ".");
}

// A session whose merge meets a holder of the base directory that never
// lets go (a stopped process): it waits once, on leaving the analyser; the
// next "/" and the end of the input only try. Then the confirmation is
// given up, said pair by pair, and the run fails. The dictionary is as it
// was.
TEST(SessionLockTest, AStoppedHolderIsWaitedForOnce) {
  Scratch s;
  test::writefile(gdzieitok, ";-a;m1 D.lp;-;kota/\n;-y;m2 M.lm;-;psy/\n");
  {
    Sesja sesja;
    Capture out;
    budujbaze(sesja);
  }
  const std::string stary = std::string("ala x") + std::string(42, '\0');
  test::writefile(gdzieslow, stary);
  setenv("KEP", (s.dir() + "/").c_str(), 1);
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(s.dir().c_str()), 0);
  czekaniezamka = 1;
  int status;
  std::string ekran;
  {
    test::ObcyZamek inny(s.path("baza.lck"));
    ASSERT_TRUE(inny.ok());
    test::Keyboard k("a\nb\nk\nkota\na\ny\nk\npsy\na\ny\n/\n/\n");
    Capture out;
    char nazwa[] = "kep99";
    char* argv[] = {nazwa, nullptr};
    status = kep99(1, argv);
    ekran = out.text();
  }
  czekaniezamka = 120;
  ASSERT_EQ(chdir(cwd), 0);
  std::free(cwd);
  unsetenv("KEP");
  EXPECT_EQ(status, -1);
  const std::string kat = s.dir() + "/";
  auto ile = [&](const std::string& t) {
    int n = 0;
    for (std::size_t p = ekran.find(t); p != std::string::npos; p = ekran.find(t, p + 1)) ++n;
    return n;
  };
  const std::string czeka = "\nPotwierdzone hasła czekają na zapis - zakończ analizę ponownie\n";
  const std::string ponownie = "\nKatalog " + kat + " nadal zajęty przez inny proces - nie czekam ponownie\n";
  EXPECT_EQ(ile(" jest zajęty przez inny proces - czekam ...\n"), 1) << ekran;
  EXPECT_EQ(ile(" nadal zajęty po 1 s - rezygnuję\n" + czeka), 1) << ekran;
  EXPECT_EQ(ile(ponownie + czeka), 1) << ekran;
  const std::string porzucone = ponownie + "\nPotwierdzone hasła nie zostały zapisane w słowniku " + gdzieslow +
                                " (2):\n   kot m1\n   ps m2\n";
  EXPECT_NE(ekran.find(porzucone + "KEP99> "), std::string::npos) << ekran;
  EXPECT_EQ(test::readfile(gdzieslow), stary);
  EXPECT_FALSE(test::exists(gdzieslowbak));
}

}  // namespace
}  // namespace kep

namespace kep {
namespace {

// A build replaces the record file by a new one: an analysis that holds the
// old file in memory (another process's, say) keeps reading it whole, even
// when the new base is shorter.
TEST(BuildTest, TheOldRecordFileStaysWholeForWhoeverHoldsIt) {
  test::Scratch scratch;
  std::string zrodlo;
  for (int i = 0; i < 200; ++i) zrodlo += ";k" + std::to_string(i) + ";m1 M;;k" + std::to_string(i) + "/\n";
  test::writefile(gdzieitok, zrodlo);
  Sesja sesja;
  {
    test::Capture out;
    budujbaze(sesja);
  }
  const std::string stary = test::readfile(gdziebaza);
  ASSERT_EQ(stary.size(), 200u * kRekord);
  std::unique_ptr<Silnik> silnik;
  ASSERT_TRUE(Silnik::otworz(katbaza, silnik).ok());
  const Baza& b = silnik->baza();

  test::writefile(gdzieitok, ";x;m1 M;;x/\n");
  {
    test::Capture out;
    budujbaze(sesja);
  }
  EXPECT_EQ(test::readfile(gdziebaza).size(), 1u * kRekord);
  EXPECT_FALSE(test::exists(std::string(gdziebaza) + ".nowy"));
  ASSERT_EQ(b.ile(), 200);
  for (long n = 0; n < b.ile(); n += 37) {
    Rekord r;
    ASSERT_TRUE(b.wez(n, r));
    Rekord w;
    dekodujrekord(reinterpret_cast<const unsigned char*>(stary.data()) + n * kRekord, w);
    EXPECT_STREQ(r.key(), w.key()) << n;
  }
}

}  // namespace
TEST(PiszspecTest, ListsEveryRowWithCaretAndPausesThrice) {
  for (const char* typed : {"xyzW", ""}) {
    SCOPED_TRACE(typed);
    test::Keyboard kbd(typed);
    test::Capture screen;
    piszspec();
    std::string out = screen.text();
    const std::string prompt = "...nacisnij ENTER ... ";
    // Cut the listing into its three pauses and the rest.
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
      std::size_t p = out.find(prompt, at);
      parts.push_back(out.substr(at, p == std::string::npos ? std::string::npos : p - at));
      if (p == std::string::npos) break;
      at = p + prompt.size();
    }
    ASSERT_EQ(parts.size(), 4u);
    int row = 0;
    const int rows_in_part[] = {12, 12, 12, 11};
    for (int part = 0; part < 4; ++part) {
      std::size_t at = 0;
      for (int r = 0; r < rows_in_part[part]; ++r, ++row) {
        const Specjalny& w = specjalne().wiersze[row];
        std::size_t e1 = parts[part].find('\n', at);
        std::size_t e2 = parts[part].find('\n', e1 + 1);
        ASSERT_NE(e2, std::string::npos) << row;
        std::string line = parts[part].substr(at, e1 - at);
        std::string caret = parts[part].substr(e1 + 1, e2 - e1 - 1);
        EXPECT_EQ(line.size(), 15u) << row;
        EXPECT_EQ(std::stoi(line.substr(0, 3)), row);
        EXPECT_EQ(line.substr(15 - w.length), w.pattern);
        // The caret stands under the first character cut off.
        EXPECT_EQ(caret, std::string(15 - w.length + w.keep, ' ') + "^") << row;
        at = e2 + 1;
      }
      EXPECT_EQ(at, parts[part].size()) << part;
    }
    if (typed[0] != '\0') {
      EXPECT_EQ(czytajznak(), 'W');  // each pause took one character
    }
  }
}

}  // namespace kep
