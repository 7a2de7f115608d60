// The dictionary as readers and writers find it beside a killed commit, an
// orphaned backup or a symbolic link: what a reader that writes nothing
// opens (otworzslownik, the engine's opening), what it puts right under the
// lock, what is a failure; that no writer makes a new dictionary over the
// pairs of the files beside it; and a dictionary behind a link, committed
// at the link's target.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "analysis/engine.h"
#include "tests/dictionary/dictionary_fixture.h"

namespace kep::test {
namespace {

class ReaderTest : public DictionaryTest {
 protected:
  ~ReaderTest() override { czekaniezamka = 120; }
  std::string tmp() const { return scratch.path("slow98.tmp"); }
  std::string lck() const { return scratch.path("baza.lck"); }
  // The records of the file open on fd (closed here); "-" for none.
  static std::string czytaj(int fd) {
    if (fd < 0) return "-";
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = pread(fd, buf, sizeof buf, static_cast<off_t>(s.size()))) > 0) s.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return s;
  }
  // What lies under the three names: the contents, "-" for none, "dir".
  std::map<std::string, std::string> stan() const {
    std::map<std::string, std::string> m;
    for (const std::string& p : {std::string(gdzieslow), std::string(gdzieslowbak), tmp()}) {
      struct stat st;
      m[p] = stat(p.c_str(), &st) != 0 ? "-" : S_ISDIR(st.st_mode) ? "dir" : readfile(p);
    }
    return m;
  }
};

// Every state of the three names, as a reader finds it: the file it reads,
// its message and cause, and what it left.
TEST_F(ReaderTest, WhatAReaderOpens) {
  const std::string stary = recs({"kot m1"}), nowy = recs({"kot m1", "kot m2"});
  const std::string slownik = gdzieslow;
  const std::string otworz = "\nNie mogę otworzyć słownika " + slownik + "\n";
  const std::string tylko = "\nNie mogę otworzyć słownika " + slownik + " - jest tylko jego poprzednia wersja " +
                            gdzieslowbak + ": przywróć ją (kep99 --restore-dictionary) albo usuń\n";
  enum Jak { zwykle, bezblokady, obcazamek, bezprzemianowania };
  const struct {
    const char* nazwa;
    std::string dict, bak, tmp;  // "" none, "dir" a directory
    Jak jak;
    std::string czyta, komunikat;
    int blad;
    std::string podict, potmp;  // what lies there after
    bool zamek;                 // the lock file was made
  } przypadki[] = {
      {"no dictionary at all", "", "", "", zwykle, "-", "", 0, "-", "-", false},
      {"the dictionary alone", stary, "", "", zwykle, stary, "", 0, stary, "-", false},
      {"beside a temporary file, which it leaves", stary, "", nowy.substr(0, 50), zwykle, stary, "", 0, stary,
       nowy.substr(0, 50), false},
      {"killed between the renames", "", stary, nowy, zwykle, nowy, "", 0, nowy, "-", true},
      {"killed before the first dictionary's rename", "", "", nowy, zwykle, nowy, "", 0, nowy, "-", true},
      {"the leftover cannot be moved: read in place", "", stary, nowy, bezprzemianowania, nowy, "", 0, "-", nowy,
       true},
      {"the leftover, nothing to be put right", "", stary, nowy, bezblokady, "-", otworz, ENOENT, "-", nowy, false},
      {"the leftover, the lock held elsewhere", "", stary, nowy, obcazamek, "-",
       "\nKatalog " + scratch.dir() + "/ nadal zajęty po 1 s - rezygnuję\n", 0, "-", nowy, true},
      {"missing beside its backup", "", stary, "", zwykle, "-", tylko, ENOENT, "-", "-", false},
      {"a directory", "dir", "", "", zwykle, "-", otworz, EISDIR, "dir", "-", false},
  };
  czekaniezamka = 1;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    for (const auto& [plik, tresc] : {std::pair{slownik, p.dict}, {std::string(gdzieslowbak), p.bak}, {tmp(), p.tmp}}) {
      std::remove(plik.c_str());
      rmdir(plik.c_str());
      if (tresc == "dir") ASSERT_EQ(mkdir(plik.c_str(), 0700), 0);
      else if (!tresc.empty()) writefile(plik, tresc);
    }
    std::remove(lck().c_str());
    std::unique_ptr<ObcyZamek> obcy;
    if (p.jak == obcazamek) obcy = std::make_unique<ObcyZamek>(lck());
    std::unique_ptr<Awaria> awaria;
    if (p.jak == bezprzemianowania) awaria = std::make_unique<Awaria>(Operacja::przemianowanie, 1, EACCES);
    BlokadaBazy blokada(lck());
    int fd = -1;
    std::string zgloszone;
    const Status s = otworzslownik(slownik, gdzieslowbak, p.jak == bezblokady ? nullptr : &blokada,
                                   [&](const std::string& t) { zgloszone += t; }, &fd);
    awaria.reset();
    obcy.reset();
    EXPECT_EQ(czytaj(fd), p.czyta);
    EXPECT_EQ(s.latin2_message(), p.komunikat);
    EXPECT_EQ(s.errno_value(), p.blad);
    EXPECT_FALSE(blokada.mam());
    const auto po = stan();
    EXPECT_EQ(po.at(slownik), p.podict.empty() ? "-" : p.podict);
    EXPECT_EQ(po.at(tmp()), p.potmp);
    EXPECT_EQ(po.at(gdzieslowbak), p.bak.empty() ? "-" : p.bak);  // never touched
    EXPECT_EQ(exists(lck()), p.zamek);
    // The wait and the putting right are said, as a writer's start says
    // them.
    const bool odtworzony = p.tmp == nowy && p.podict == nowy;
    EXPECT_EQ(zgloszone,
              (p.jak == obcazamek ? "\nKatalog " + scratch.dir() + "/ jest zajęty przez inny proces - czekam ...\n" : "") +
                  (odtworzony ? "\nSłownik " + slownik + " odtworzony z przerwanego zapisu\n" : ""));
  }
}

TEST_F(ReaderTest, UnreadableDictionary) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000 (the directory case covers it)";
  writefile(gdzieslow, recs({"kot m1"}));
  ASSERT_EQ(chmod(gdzieslow, 0), 0);
  int fd = -1;
  const Status s = otworzslownik(gdzieslow, gdzieslowbak, nullptr, {}, &fd);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(s.latin2_message(), std::string("\nNie mogę otworzyć słownika ") + gdzieslow + "\n");
  EXPECT_EQ(s.errno_value(), EACCES);
}

// The engine's opening (the token filter's and the library's) fails on a
// dictionary it cannot read, and puts a killed commit's dictionary in place.
TEST_F(ReaderTest, TheEngineOpensTheDictionaryAsAReader) {
  writefile(gdziebaza, std::string(112, '\0'));
  std::string hash;
  for (int i = 0; i < 32679; ++i) hash += "\n-1";
  writefile(gdziehash, hash + "\n0");
  const std::string prefix = scratch.dir() + "/";
  std::unique_ptr<Silnik> silnik;
  ASSERT_TRUE(Silnik::otworz(prefix, silnik).ok());
  EXPECT_EQ(silnik->slownik().ile(), 0);

  writefile(gdzieslowbak, recs({"kot m1"}));
  Status s = Silnik::otworz(prefix, silnik);
  EXPECT_EQ(s.errno_value(), ENOENT);
  EXPECT_EQ(silnik, nullptr);

  writefile(tmp(), recs({"kot m1", "kot m2"}));
  ASSERT_TRUE(Silnik::otworz(prefix, silnik).ok());
  EXPECT_EQ(silnik->slownik().ile(), 2);
  EXPECT_EQ(dict(), recs({"kot m1", "kot m2"}));

  ASSERT_EQ(std::remove(gdzieslow), 0);
  ASSERT_EQ(mkdir(gdzieslow, 0700), 0);
  s = Silnik::otworz(prefix, silnik);
  EXPECT_EQ(s.latin2_message(), std::string("\nNie mogę otworzyć słownika ") + gdzieslow + "\n");
  EXPECT_EQ(s.errno_value(), EISDIR);
}

// A dictionary missing beside its backup is not made anew by the analyser's
// opening, a merge or a build's opening: the backup, which a new
// dictionary's second commit would replace, keeps its pairs.
TEST_F(ReaderTest, NoNewDictionaryBesideItsBackup) {
  writefile(gdzieslowbak, recs({"kot m1"}));
  z().wsadowy(true);
  const std::string tylko = std::string("\nNie mogę otworzyć słownika ") + gdzieslow +
                            " - jest tylko jego poprzednia wersja " + gdzieslowbak +
                            ": przywróć ją (kep99 --restore-dictionary) albo usuń\n";
  odmowy(tylko, tylko, tylko);
  EXPECT_FALSE(exists(gdzieslow));
  EXPECT_FALSE(exists(tmp()));
  EXPECT_EQ(bak(), recs({"kot m1"}));
}

// A dictionary whose name is a symbolic link: a commit replaces the link's
// target, with the backup and the temporary file beside it, and the link
// stays. A commit killed between its renames leaves the link dangling; the
// next start puts the new dictionary in place at the target.
TEST_F(ReaderTest, DictionaryBehindASymbolicLink) {
  const std::string gdzie = scratch.path("gdzie");
  ASSERT_EQ(mkdir(gdzie.c_str(), 0700), 0);
  const std::string cel = gdzie + "/moj.kep", kopia = gdzie + "/slownik.bak", celtmp = gdzie + "/moj.tmp";
  writefile(cel, recs({"kot m1"}));
  ASSERT_EQ(symlink("gdzie/moj.kep", gdzieslow), 0);
  auto link = [&] {
    char b[256];
    const ssize_t n = readlink(gdzieslow, b, sizeof b);
    return n < 0 ? std::string("-") : std::string(b, static_cast<std::size_t>(n));
  };
  z().wsadowy(true);
  for (const char* para : {"kot m2", "kot m3"}) {
    SCOPED_TRACE(para);
    {
      Capture out;
      slowstart1();
    }
    const std::string przed = readfile(cel);
    EXPECT_EQ(lookup("kot", "m1"), 1);
    z().zmieniony(true);
    ASSERT_EQ(dosl("kot", para + 4), 1);
    {
      Capture out;
      ASSERT_EQ(changeslow(), 1);
      ASSERT_EQ(flushslow(), 1);
      EXPECT_EQ(out.text(), "");
    }
    closestreams();
    z().zmieniony(false);
    EXPECT_EQ(link(), "gdzie/moj.kep");
    EXPECT_EQ(readfile(kopia), przed);
    EXPECT_NE(readfile(cel).find(rec(para)), std::string::npos);
    EXPECT_FALSE(exists(gdzieslowbak));
    EXPECT_FALSE(exists(celtmp));
    EXPECT_FALSE(exists(tmp()));
  }
  EXPECT_EQ(readfile(cel), recs({"kot m1", "kot m2", "kot m3"}));

  // Killed between the renames: the target is the backup, the new one in
  // the temporary file beside it; the reader and the writer put it back.
  const std::string nowy = recs({"kot m1", "kot m2", "kot m3", "kot m4"});
  ASSERT_EQ(std::rename(cel.c_str(), kopia.c_str()), 0);
  writefile(celtmp, nowy);
  BlokadaBazy blokada(lck());
  int fd = -1;
  ASSERT_TRUE(otworzslownik(gdzieslow, gdzieslowbak, &blokada, {}, &fd).ok());
  EXPECT_EQ(czytaj(fd), nowy);
  EXPECT_EQ(readfile(cel), nowy);
  ASSERT_EQ(std::rename(cel.c_str(), celtmp.c_str()), 0);
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), "\nSłownik " + cel + " odtworzony z przerwanego zapisu\nLiczba hasel = 4\n");
  }
  EXPECT_EQ(link(), "gdzie/moj.kep");
  EXPECT_EQ(readfile(cel), nowy);
  EXPECT_FALSE(exists(celtmp));
}

}  // namespace
}  // namespace kep::test
