// Writers against each other and against the limits of the process, run
// through the real program: two sessions confirming into one dictionary at
// once, a writer that waits for the lock the test holds, two batch
// runs in one working directory, the file-size limit during a merge, a
// build and a batch run, and a terminating signal inside a word, comment or
// note without end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/pairs.h"
#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace kep::test {
namespace {

// kota: (kot, m1); psy: (ps, m2).
const std::string kZrodlo = ";-a;m1 D.lp;-;kota/\n;-y;m2 M.lm;-;psy/\n";
std::string sesja(const std::string& forma) { return "a\nb\nk\n" + forma + "\na\ny\n/\n/\n"; }

// Runs kep99 in dir under a file-size limit of `limit` bytes, batch or with
// the given keystrokes; standard output and status.
Wynik zlimitem(const std::string& dir, const std::vector<std::string>& args, const std::string& kat,
               const std::string& input, rlim_t limit) {
  const std::string in = dir + "/.wejscie", out = dir + "/.wyjscie";
  writefile(in, input);
  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || dup2(i, 0) < 0 || dup2(o, 1) < 0 || chdir(dir.c_str()) != 0) _exit(120);
    struct rlimit r = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    setenv("KEP", kat.c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>(KEP99_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KEP99_BINARY, argv.data());
    _exit(121);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  Wynik w;
  w.status = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
  w.out = readfile(out);
  std::remove(in.c_str());
  std::remove(out.c_str());
  return w;
}

class WritersTest : public ::testing::Test {
 protected:
  std::string dir() const { return s_.dir(); }
  std::string kat() const { return dir() + "/baza/"; }
  // The base of kZrodlo, built by the program, and a dictionary of n pairs.
  Pary polozbaze(int n) {
    fs::create_directories(kat());
    writefile(kat() + "baza.x", kZrodlo);
    EXPECT_EQ(run(dir(), {}, {"KEP=" + kat()}, "b\nd\n/\n/\n").status, 0);
    Pary stare;
    for (int i = 0; i < n; ++i) stare.push_back({"w" + kod(i), "m1"});
    bytes_ = slownik(stare);
    return stare;
  }
  void odnow() {
    writefile(kat() + "slow98.kep", bytes_);
    std::remove((kat() + "slownik.bak").c_str());
  }
  std::string bytes_;
  Scratch s_;
};

// Two sessions in two working directories confirm into one dictionary of
// 300,000 pairs at the same moment: the second waits for the first's
// commit, then merges into what the first left. Neither loses a pair.
TEST_F(WritersTest, TwoSessionsConfirmingAtOnce) {
  const Pary stare = polozbaze(300000);
  fs::create_directories(dir() + "/a");
  fs::create_directories(dir() + "/b");
  const std::vector<std::string> env = {"KEP=" + kat()};
  for (int proba = 0; proba < 5; ++proba) {
    SCOPED_TRACE("trial " + std::to_string(proba));
    odnow();
    Wynik a, b;
    std::thread ta([&] { a = run(dir() + "/a", {}, env, sesja("kota")); });
    std::thread tb([&] { b = run(dir() + "/b", {}, env, sesja("psy")); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    sprawdzslownik(kat(), stare, {{"kot", "m1"}, {"ps", "m2"}}, true);
    ASSERT_EQ(readfile(kat() + "slownik.bak").size() % kSlowRekord, 0u);
    EXPECT_FALSE(exists(kat() + "slow98.tmp"));
  }
}

// While another process holds the base directory, a session leaving the
// analyser says that it waits and writes nothing; once the lock is given up
// it merges. The test holds the lock itself and gives it up when the
// session has said that it waits.
TEST_F(WritersTest, WriterWaitsForTheLock) {
  const Pary stare = polozbaze(1000);
  odnow();
  // Not inherited by the program: its copy would hold the lock too.
  int fd = open((kat() + "baza.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const std::string czeka = " - moment ... \n\nKatalog " + kat() + " jest zajęty przez inny proces - czekam ...\n";
  bool czekal = false;
  const Wynik w = run(dir(), {}, {"KEP=" + kat()}, sesja("kota"), 0, 0, [&](pid_t, const std::string& out) {
    if (out.find(czeka) == std::string::npos) return false;
    czekal = true;
    EXPECT_EQ(readfile(kat() + "slow98.kep"), bytes_);
    EXPECT_FALSE(exists(kat() + "slow98.tmp"));
    close(fd);
    fd = -1;
    return true;
  });
  if (fd >= 0) close(fd);
  EXPECT_TRUE(czekal) << w.out;
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.out.find("rezygnuję"), std::string::npos) << w.out;
  sprawdzslownik(kat(), stare, {{"kot", "m1"}}, true);
}

// A dictionary kept elsewhere behind a symbolic link: the session's merge
// replaces the link's target, whose old version becomes the backup beside
// it; the link stays, and the base directory gets no dictionary or backup
// of its own. A later batch run confirms from the target.
TEST_F(WritersTest, DictionaryBehindASymbolicLink) {
  const Pary stare = polozbaze(100);
  const std::string gdzie = dir() + "/wspolny";
  fs::create_directories(gdzie);
  writefile(gdzie + "/slow98.kep", bytes_);
  std::remove((kat() + "slow98.kep").c_str());
  fs::create_symlink(gdzie + "/slow98.kep", kat() + "slow98.kep");
  const Wynik w = run(dir(), {}, {"KEP=" + kat()}, sesja("kota"));
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find("-OK\n"), std::string::npos) << w.out;
  ASSERT_TRUE(fs::is_symlink(kat() + "slow98.kep"));
  EXPECT_EQ(fs::read_symlink(kat() + "slow98.kep"), gdzie + "/slow98.kep");
  sprawdzslownik(gdzie, stare, {{"kot", "m1"}}, true);
  EXPECT_EQ(readfile(gdzie + "/slownik.bak"), bytes_);
  for (const char* n : {"slownik.bak", "slow98.tmp"}) EXPECT_FALSE(exists(kat() + n)) << n;
  EXPECT_FALSE(exists(gdzie + "/slow98.tmp"));
  writefile(dir() + "/dane.kep", "kota\n");
  std::remove((dir() + "/wyniki.kep").c_str());
  EXPECT_EQ(run(dir(), {"-b"}, {"KEP=" + kat()}, "").status, 0);
  EXPECT_EQ(readfile(dir() + "/wyniki.kep"), "kota\n%\n{{(D.lp) < kot(m1::)+ } }%\n");
}

// Two batch runs in one working directory: the second waits for the first,
// and the results file holds the two runs' blocks one after the other.
TEST_F(WritersTest, TwoBatchRunsInOneWorkingDirectory) {
  polozbaze(10);
  odnow();
  std::string tekst;
  for (int i = 0; i < 20000; ++i) tekst += "kota psy " + kod(i) + "\n";
  writefile(dir() + "/dane.kep", tekst);
  const std::vector<std::string> env = {"KEP=" + kat()};
  ASSERT_EQ(run(dir(), {"-b"}, env, "").status, 0);
  const std::string jeden = readfile(dir() + "/wyniki.kep"), brak = readfile(dir() + "/brak$$$.kep");
  ASSERT_GT(jeden.size(), tekst.size());
  for (int proba = 0; proba < 3; ++proba) {
    std::remove((dir() + "/wyniki.kep").c_str());
    std::remove((dir() + "/brak$$$.kep").c_str());
    Wynik a, b;
    std::thread ta([&] { a = run(dir(), {"-b"}, env, ""); });
    std::thread tb([&] { b = run(dir(), {"-b"}, env, ""); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    EXPECT_TRUE(readfile(dir() + "/wyniki.kep") == jeden + jeden) << "the runs' blocks are mixed";
    EXPECT_TRUE(readfile(dir() + "/brak$$$.kep") == brak + brak);
  }
}

// The file-size limit: a write over it fails like one on a full disk, with
// the program's own messages, instead of killing it with SIGXFSZ.
TEST_F(WritersTest, FileSizeLimit) {
  const Pary stare = polozbaze(100000);  // 4.7 MB
  const rlim_t limit = 1 << 20;
  // The merge on leaving the analyser: the dictionary stays as it was.
  odnow();
  Wynik w = zlimitem(dir(), {}, kat(), sesja("kota"), limit);
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find("Błąd zapisu słownika " + kat() + "slow98.kep - nowe hasła pominięte, słownik bez zmian"),
            std::string::npos)
      << w.out;
  EXPECT_EQ(readfile(kat() + "slow98.kep"), bytes_);
  EXPECT_FALSE(exists(kat() + "slow98.tmp"));

  // A build with dictionary writing: the dictionary keeps its pairs, and
  // with room enough for the base the build ends as usual.
  odnow();
  w = zlimitem(dir(), {}, kat(), "b\nb\nd\n/\n/\n", limit);
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find("Błąd zapisu słownika"), std::string::npos) << w.out;
  EXPECT_EQ(readfile(kat() + "slow98.kep"), bytes_);
  // A base source too long for the limit: the new record file would be
  // cut, so it never takes the place of the old one, and that is said.
  const std::string starybaza = readfile(kat() + "baza.kep"), staryhash = readfile(kat() + "baza.hsh");
  std::string duze;
  for (int i = 0; i < 12000; ++i) duze += ";-x" + kod(i) + ";m1 D.lp;-;kotx" + kod(i) + "/\n";
  writefile(kat() + "baza.x", duze);
  w = zlimitem(dir(), {}, kat(), "b\nd\n/\n/\n", limit);
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.out.find("Błąd zapisu zbioru " + kat() + "baza.kep - baza bez zmian"), std::string::npos) << w.out;
  EXPECT_EQ(readfile(kat() + "baza.kep"), starybaza);
  EXPECT_EQ(readfile(kat() + "baza.hsh"), staryhash);
  EXPECT_FALSE(exists(kat() + "baza.kep.nowy"));
  writefile(kat() + "baza.x", kZrodlo);
  ASSERT_EQ(run(dir(), {}, {"KEP=" + kat()}, "b\nd\n/\n/\n").status, 0);

  // A batch run whose results outgrow the limit fails.
  std::string tekst;
  for (int i = 0; i < 150000; ++i) tekst += "kota\n";  // 1.8 MB of results
  writefile(dir() + "/dane.kep", tekst);
  w = zlimitem(dir(), {"-b"}, kat(), "", limit);
  EXPECT_EQ(w.status, 255);
  EXPECT_NE(w.out.find("Błąd zapisu zbioru wyniki.kep - wyniki niepełne"), std::string::npos) << w.out;
}

// A terminating signal while the word reader is inside a word, a comment or
// a note that does not end (a device without end, 30 MB of one run), sent
// once the results file shows the reader well inside the text: the run
// ends with "\nOK.\n" and -1, having read only a part (a reader that did
// not look for the signal inside a word would read all 30 MB, and /dev/zero
// for ever).
TEST_F(WritersTest, SignalInsideAnEndlessWord) {
  polozbaze(10);
  odnow();
  const std::vector<std::string> env = {"KEP=" + kat()};
  const std::size_t mb30 = 30u << 20;
  const struct {
    const char* name;
    std::string plik;
    std::string tresc;
  } teksty[] = {
      {"/dev/zero", "/dev/zero", ""},
      {"blanks", "spacje.kep", std::string(mb30, ' ')},
      {"digits", "cyfry.kep", std::string(mb30, '7')},
      {"letters", "litery.kep", std::string(mb30, 'a')},
      {"an open comment", "komentarz.kep", "%" + std::string(mb30, 'x')},
      {"an open note", "notatka.kep", "kot[" + std::string(mb30, 'x')},
  };
  for (const auto& t : teksty) {
    SCOPED_TRACE(t.name);
    if (!t.tresc.empty()) writefile(dir() + "/" + t.plik, t.tresc);
    std::remove((dir() + "/wyniki.kep").c_str());
    Wynik w = run(dir(), {"-b", t.plik}, env, "", 0, 0, [&](pid_t pid, const std::string&) {
      std::error_code e;
      const auto n = fs::file_size(dir() + "/wyniki.kep", e);
      if (e || n < (1u << 16)) return false;
      kill(pid, SIGTERM);
      return true;
    });
    EXPECT_EQ(w.status, 255);
    ASSERT_GE(w.out.size(), 5u);
    EXPECT_EQ(w.out.substr(w.out.size() - 5), "\nOK.\n");
    if (!t.tresc.empty()) {
      EXPECT_LT(fs::file_size(dir() + "/wyniki.kep"), t.tresc.size());
      std::remove((dir() + "/" + t.plik).c_str());
    }
  }
}

}  // namespace
}  // namespace kep::test
