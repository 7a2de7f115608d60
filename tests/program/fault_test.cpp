// Faults under the real program: a working directory and a base directory
// that cannot be written (read-only file systems, which stop root too), a
// base directory that runs out of space or of file slots in the middle of
// a merge, and terminating signals at random moments of a long batch run
// and of merges. After every fault the dictionary holds every pair it held
// before, checked pair by pair, and, where the merge finished, the new ones
// too; it is never left only in its backup.
//
// The file systems are small tmpfs mounts in a mount namespace of the test
// process's own, so they vanish with it. Where mounting is not allowed (not
// root), those tests are skipped with a note.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/program/pairs.h"
#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace kep::test {
namespace {

// A mount namespace of this process's own: 1 when it could be made.
bool wlasnemontowania() {
  static const bool ok = [] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return ok;
}

// A tmpfs mounted on dir for its lifetime, with the given options (size=,
// nr_inodes=).
class Tmpfs {
 public:
  Tmpfs(const std::string& dir, const std::string& opcje) : dir_(dir), opcje_(opcje) {
    fs::create_directories(dir);
    ok_ = wlasnemontowania() && mount("tmpfs", dir.c_str(), "tmpfs", 0, opcje.c_str()) == 0;
  }
  ~Tmpfs() {
    if (ok_) umount2(dir_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool ok() const { return ok_; }
  // No write of any kind from now on, for root too.
  bool tylkodoodczytu() {
    return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, opcje_.c_str()) == 0;
  }
  // Bytes still free.
  long long wolne() const {
    struct statvfs s;
    if (statvfs(dir_.c_str(), &s) != 0) return -1;
    return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_bsize);
  }

 private:
  std::string dir_, opcje_;
  bool ok_ = false;
};

#define WYMAGA_MONTOWANIA(t)                                                              \
  if (!(t).ok()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root): fault not simulated"

const std::string kZrodlo = ";-a;m1 D.lp;-;kota/\n";           // kota: (kot, m1)
const std::string kSesja = "a\nb\nk\nkota\na\ny\n/\n/\n";        // confirms (kot, m1) and leaves
const std::string kNieMoge = "nie moge otworzyc zbioru wyniki.kep do pisania";

class FaultTest : public ::testing::Test {
 protected:
  std::string dir() const { return scratch_.dir(); }
  // The base of kZrodlo built by the program in dir()/zrodlo/: its files.
  std::vector<std::pair<std::string, std::string>> baza() {
    const std::string z = dir() + "/zrodlo";
    fs::create_directories(z);
    writefile(z + "/baza.x", kZrodlo);
    Wynik w = run(z, {}, {"KEP=" + z + "/"}, "b\nd\n/\n/\n");
    EXPECT_EQ(w.status, 0);
    std::vector<std::pair<std::string, std::string>> pliki;
    for (const char* n : {"baza.x", "baza.kep", "baza.hsh"}) pliki.push_back({n, readfile(z + "/" + n)});
    return pliki;
  }
  void poloz(const std::string& kat, const Pary& stare) {
    for (const auto& [n, b] : baza()) writefile(kat + "/" + n, b);
    writefile(kat + "/slow98.kep", slownik(stare));
  }
  static Pary duzo(int n, const std::string& stem) {
    Pary p;
    for (int i = 0; i < n; ++i) p.push_back({stem + kod(i), "m1"});
    return p;
  }
  Scratch scratch_;
};

// The results files cannot be written: a batch run says so and ends with
// -1; every interactive command that writes them says so and the menu goes
// on. The dictionary is not touched.
TEST_F(FaultTest, ReadOnlyWorkingDirectory) {
  const std::string kat = dir() + "/baza", cwd = dir() + "/praca";
  fs::create_directories(kat);
  const Pary stare = duzo(50, "w");
  poloz(kat, stare);
  const std::string przed = readfile(kat + "/slow98.kep");
  Tmpfs t(cwd, "size=1m");
  WYMAGA_MONTOWANIA(t);
  writefile(cwd + "/dane.kep", "kota\n");
  ASSERT_TRUE(t.tylkodoodczytu());
  const std::vector<std::string> env = {"KEP=" + kat + "/"};

  Wynik w = run(cwd, {"-b"}, env, "");
  EXPECT_EQ(w.status, 255);
  EXPECT_EQ(w.out, "Liczba hasel = 50\n\n" + kNieMoge + "\n");

  w = run(cwd, {}, env, "a\nk\na\nf\n\n/\n/\n");
  EXPECT_EQ(w.status, 0);
  int ile = 0;
  for (std::size_t p = 0; (p = w.out.find(kNieMoge, p)) != std::string::npos; p += kNieMoge.size()) ++ile;
  EXPECT_EQ(ile, 3) << w.out;
  EXPECT_EQ(readfile(kat + "/slow98.kep"), przed);
  EXPECT_FALSE(exists(cwd + "/wyniki.kep"));
}

// The working directory fills up during a batch run: the results that did
// not reach the disk are reported and the run ends with -1.
TEST_F(FaultTest, FullWorkingDirectoryDuringABatchRun) {
  const std::string kat = dir() + "/baza", cwd = dir() + "/praca";
  fs::create_directories(kat);
  poloz(kat, {{"kot", "m1"}});
  std::string tekst;
  for (int i = 0; i < 20000; ++i) tekst += "kota\n";
  writefile(dir() + "/tekst.kep", tekst);
  Tmpfs t(cwd, "size=64k");
  WYMAGA_MONTOWANIA(t);
  Wynik w = run(cwd, {"-b", "../tekst.kep"}, {"KEP=" + kat + "/"}, "");
  EXPECT_EQ(w.status, 255);
  EXPECT_NE(w.out.find("\nBłąd zapisu zbioru wyniki.kep - wyniki niepełne\n"), std::string::npos) << w.out;
}

// A build in a base directory that cannot be written: the record file
// cannot be made, nothing is done, every file stays as it was, the
// dictionary included.
TEST_F(FaultTest, BuildInAReadOnlyBaseDirectory) {
  const std::string kat = dir() + "/baza";
  Tmpfs t(kat, "size=1m");
  WYMAGA_MONTOWANIA(t);
  poloz(kat, duzo(50, "w"));
  std::vector<std::pair<std::string, std::string>> przed;
  for (const char* n : {"baza.x", "baza.kep", "baza.hsh", "slow98.kep"}) przed.push_back({n, readfile(kat + "/" + n)});
  ASSERT_TRUE(t.tylkodoodczytu());
  for (const char* klawisze : {"b\nd\n/\n/\n", "b\nb\nd\n/\n/\n"}) {
    SCOPED_TRACE(klawisze);
    Wynik w = run(dir(), {}, {"KEP=" + kat + "/"}, klawisze);
    EXPECT_EQ(w.status, 0);
    EXPECT_NE(w.out.find("czytanie ze zbioru     : " + kat + "/baza.x\n\nnie moge otworzyc zbioru " + kat +
                         "/baza.kep do pisania."),
              std::string::npos)
        << w.out;
    for (const auto& [n, b] : przed) EXPECT_EQ(readfile(kat + "/" + n), b) << n;
    EXPECT_FALSE(exists(kat + "/slownik.bak"));
  }
}

// Leaving the analyser with a confirmation while the base directory cannot
// be written: the new dictionary cannot be made beside it, which is said,
// and it stays as it was.
TEST_F(FaultTest, MergeInAReadOnlyBaseDirectory) {
  const std::string kat = dir() + "/baza";
  Tmpfs t(kat, "size=1m");
  WYMAGA_MONTOWANIA(t);
  const Pary stare = duzo(50, "w");
  poloz(kat, stare);
  const std::string przed = readfile(kat + "/slow98.kep");
  ASSERT_TRUE(t.tylkodoodczytu());
  Wynik w = run(dir(), {}, {"KEP=" + kat + "/"}, kSesja);
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find("-OK\n"), std::string::npos) << w.out;
  EXPECT_NE(w.out.find(" - moment ... \n\nNie mogę utworzyć słownika " + kat + "/slow98.kep\n"), std::string::npos)
      << w.out;
  EXPECT_EQ(readfile(kat + "/slow98.kep"), przed);
  EXPECT_FALSE(exists(kat + "/slownik.bak"));
  EXPECT_FALSE(exists(kat + "/slow98.tmp"));
}

// The base directory fills up while the merge writes the new dictionary:
// with room for every page of it the merge finishes; with one page less,
// wherever the write fails, the failure is said and the dictionary is the
// old one again, byte for byte.
TEST_F(FaultTest, FullDiskDuringAMerge) {
  const std::string kat = dir() + "/baza";
  Tmpfs t(kat, "size=2m");
  WYMAGA_MONTOWANIA(t);
  const Pary stare = duzo(1000, "w");
  const long long strony = (static_cast<long long>(stare.size() + 1) * kSlowRekord + 4095) / 4096;
  const std::string blad = "Błąd zapisu słownika " + kat + "/slow98.kep - nowe hasła pominięte, słownik bez zmian";
  for (long long wolne = 0; wolne <= strony + 1; ++wolne) {
    SCOPED_TRACE("room for " + std::to_string(wolne) + " of " + std::to_string(strony) + " pages");
    for (const auto& e : fs::directory_iterator(kat)) fs::remove(e.path());
    poloz(kat, stare);
    const std::string przed = readfile(kat + "/slow98.kep");
    const long long zostaw = wolne * 4096;
    writefile(kat + "/wypelnienie", std::string(static_cast<std::size_t>(t.wolne() - zostaw), 'x'));
    ASSERT_EQ(t.wolne(), zostaw);
    Wynik w = run(dir(), {}, {"KEP=" + kat + "/"}, kSesja);
    EXPECT_EQ(w.status, 0);
    const bool zmieszczony = wolne >= strony;
    EXPECT_EQ(w.out.find(blad) == std::string::npos, zmieszczony) << w.out;
    sprawdzslownik(kat, stare, {{"kot", "m1"}}, zmieszczony);
    if (!zmieszczony) {
      EXPECT_EQ(readfile(kat + "/slow98.kep"), przed);
    }
  }
}

// No file can be created in the base directory any more (its file slots
// are used up): the rotation cannot make the new dictionary, is undone, and
// says so.
TEST_F(FaultTest, NoFileSlotLeftForTheNewDictionary) {
  const std::string kat = dir() + "/baza";
  // The directory itself and the four files of the base.
  Tmpfs t(kat, "size=2m,nr_inodes=5");
  WYMAGA_MONTOWANIA(t);
  const Pary stare = duzo(100, "w");
  poloz(kat, stare);
  const std::string przed = readfile(kat + "/slow98.kep");
  Wynik w = run(dir(), {}, {"KEP=" + kat + "/"}, kSesja);
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find(" - moment ... \n\nNie mogę utworzyć słownika " + kat + "/slow98.kep\n"), std::string::npos)
      << w.out;
  EXPECT_EQ(readfile(kat + "/slow98.kep"), przed);
  EXPECT_FALSE(exists(kat + "/slownik.bak"));
}

// A build with dictionary writing on fills the base directory: its working
// table fills up and is merged once in the middle and once at the end, and
// the space runs out somewhere on the way (in the record file, the hash
// file, either merge). The dictionary always holds its old pairs; where no
// merge failed it holds the new ones too. A record file or hash file cut
// short is reported.
TEST_F(FaultTest, FullDiskDuringABuildThatMerges) {
  const std::string kat = dir() + "/baza";
  Tmpfs t(kat, "size=3m");
  WYMAGA_MONTOWANIA(t);
  const Pary stare = duzo(300, "w");
  Pary nowe;
  const std::string src = zrodlo("n", 250, 10, &nowe);  // 2500 pairs: one merge on the way
  const std::string blad = "Błąd zapisu słownika";
  for (long long wolne : {0, 1, 2, 5, 10, 20, 30, 40, 50, 60, 80, 100, 140, 200}) {
    SCOPED_TRACE("room for " + std::to_string(wolne) + " pages");
    for (const auto& e : fs::directory_iterator(kat)) fs::remove(e.path());
    writefile(kat + "/baza.x", src);
    writefile(kat + "/slow98.kep", slownik(stare));
    writefile(kat + "/wypelnienie", std::string(static_cast<std::size_t>(t.wolne() - wolne * 4096), 'x'));
    Wynik w = run(dir(), {}, {"KEP=" + kat + "/"}, "b\nb\nd\n/\n/\n");
    EXPECT_EQ(w.status, 0);
    sprawdzslownik(kat, stare, nowe, w.out.find(blad) == std::string::npos);
    // A base cut short by the full disk is reported too.
    const std::string hsh = readfile(kat + "/baza.hsh");
    const bool cala = readfile(kat + "/baza.kep").size() == 250u * 112 &&
                      std::count(hsh.begin(), hsh.end(), '\n') == 32680 && hsh.ends_with("\n0");
    EXPECT_EQ(w.out.find("Błąd zapisu zbioru") == std::string::npos, cala) << w.out;
  }
}

// --- Terminating signals at random moments ---------------------------------

// The moments: reproducible with KEP99_SEED, else new on every run (the seed
// is in the trace of a failure).
std::mt19937 losowe(unsigned* ziarno) {
  const char* z = std::getenv("KEP99_SEED");
  *ziarno = z != nullptr ? static_cast<unsigned>(std::strtoul(z, nullptr, 10)) : std::random_device{}();
  return std::mt19937(*ziarno);
}

int losowysygnal(std::mt19937& g) {
  static const int s[] = {SIGTERM, SIGINT, SIGQUIT};
  return s[std::uniform_int_distribution<int>(0, 2)(g)];
}

// How long a run takes, in milliseconds, at least 1.
int czas(const std::string& d, const std::vector<std::string>& args, const std::vector<std::string>& env,
         const std::string& in, int* status) {
  auto teraz = [] {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  };
  const long long t0 = teraz();
  *status = run(d, args, env, in).status;
  const long long ms = teraz() - t0;
  return ms < 1 ? 1 : static_cast<int>(ms);
}

// A signal ends the run with "\nOK.\n" and -1, unless it came before the
// handlers were installed (killed by it) or after the end (status 0).
void sprawdzkoniec(const Wynik& r, int sig) {
  if (r.status == 1000 + sig || r.status == 0) return;
  EXPECT_EQ(r.status, 255);
  ASSERT_GE(r.out.size(), 5u);
  EXPECT_EQ(r.out.substr(r.out.size() - 5), "\nOK.\n");
}

// A long batch run: the dictionary is only read, so it stays byte for byte
// what it was, and no backup appears.
TEST_F(FaultTest, SignalsAtRandomMomentsOfALongBatchRun) {
  const std::string kat = dir() + "/baza";
  fs::create_directories(kat);
  const Pary stare = {{"kot", "m1"}, {"ala", "x"}};
  poloz(kat, stare);
  const std::string przed = readfile(kat + "/slow98.kep");
  std::string tekst;
  for (int i = 0; i < 30000; ++i) tekst += "Kota i psa[=] widzę.%komentarz\nkotka " + kod(i) + "\n";
  writefile(dir() + "/dane.kep", tekst);
  const std::vector<std::string> env = {"KEP=" + kat + "/"};
  int status;
  const int calosc = czas(dir(), {"-b"}, env, "", &status);
  ASSERT_EQ(status, 0);
  unsigned ziarno;
  std::mt19937 g = losowe(&ziarno);
  for (int proba = 0; proba < 6; ++proba) {
    const int ms = std::uniform_int_distribution<int>(0, calosc)(g);
    const int sig = losowysygnal(g);
    SCOPED_TRACE("seed " + std::to_string(ziarno) + ": signal " + std::to_string(sig) + " after " +
                 std::to_string(ms) + " of " + std::to_string(calosc) + " ms");
    std::remove((dir() + "/wyniki.kep").c_str());
    std::remove((dir() + "/brak$$$.kep").c_str());
    Wynik r = run(dir(), {"-b"}, env, "", sig, ms);
    sprawdzkoniec(r, sig);
    EXPECT_EQ(readfile(kat + "/slow98.kep"), przed);
    EXPECT_FALSE(exists(kat + "/slownik.bak"));
  }
}

// Merges into a large dictionary, on leaving the analyser and in a build
// with a merge on the way, interrupted at random moments.
TEST_F(FaultTest, SignalsAtRandomMomentsOfMerges) {
  const std::string kat = dir() + "/baza";
  fs::create_directories(kat);
  const Pary stare = duzo(100000, "w");
  const std::string duzy = slownik(stare);
  for (const auto& [n, b] : baza()) writefile(kat + "/" + n, b);
  Pary nowe;
  const std::string src = zrodlo("n", 250, 10, &nowe);
  const std::vector<std::string> env = {"KEP=" + kat + "/"};
  unsigned ziarno;
  std::mt19937 g = losowe(&ziarno);
  const struct {
    const char* name;
    std::string klawisze;
    std::string zrodlo;
    Pary nowe;
  } sesje[] = {
      {"leaving the analyser", kSesja, kZrodlo, {{"kot", "m1"}}},
      {"a build", "b\nb\nd\n/\n/\n", src, nowe},
  };
  for (const auto& s : sesje) {
    writefile(kat + "/baza.x", s.zrodlo);
    writefile(kat + "/slow98.kep", duzy);
    std::remove((kat + "/slownik.bak").c_str());
    int status;
    const int calosc = czas(dir(), {}, env, s.klawisze, &status);
    ASSERT_EQ(status, 0) << s.name;
    sprawdzslownik(kat, stare, s.nowe, true);
    for (int proba = 0; proba < 5; ++proba) {
      const int ms = std::uniform_int_distribution<int>(0, calosc)(g);
      const int sig = losowysygnal(g);
      SCOPED_TRACE(std::string(s.name) + ", seed " + std::to_string(ziarno) + ": signal " + std::to_string(sig) +
                   " after " + std::to_string(ms) + " of " + std::to_string(calosc) + " ms");
      writefile(kat + "/slow98.kep", duzy);
      std::remove((kat + "/slownik.bak").c_str());
      Wynik r = run(dir(), {}, env, s.klawisze, sig, ms);
      sprawdzkoniec(r, sig);
      sprawdzslownik(kat, stare, s.nowe, r.status == 0);
    }
  }
}

}  // namespace
}  // namespace kep::test
