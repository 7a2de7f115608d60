// Shared set-up of the dictionary tests: a scratch base directory, the
// dictionary's state as at program start, and helpers that build and read
// dictionary files record by record.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/fileops.h"
#include "common/lock.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "dictionary/working_table.h"
#include "tests/support/scratch.h"

namespace kep::test {

// One 47-byte record holding text and NUL padding.
inline std::string rec(const std::string& text) {
  std::string r = text;
  r.resize(kSlowRekord, '\0');
  return r;
}

inline std::string recs(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& t : texts) all += rec(t);
  return all;
}

// The texts of a file's records, each up to its first NUL.
inline std::vector<std::string> texts(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p + kSlowRekord <= bytes.size(); p += kSlowRekord) {
    std::string r = bytes.substr(p, kSlowRekord);
    out.push_back(r.substr(0, r.find('\0')));
  }
  return out;
}

// Notices printed as the front end prints them, so that Capture sees them.
inline void naekran(const std::string& t) { pisz("%s", t.c_str()); }

// A writer over the scratch base directory, with the lookup dictionary it
// maps the dictionary into, and what the front end does around its calls:
// a failure's message printed, dictionary writing turned off when a
// build's opening fails.
class DictionaryTest : public ::testing::Test {
 protected:
  DictionaryTest() { nowyzapis(); }
  ~DictionaryTest() override {
    closestreams();
    plikisonda = nullptr;
  }

  // A fresh writer with the paths as they are now.
  void nowyzapis() {
    zapis_.reset();
    slownik_.zamknij();
    plikisonda = nullptr;
    zapis_ = std::make_unique<Zapis>(gdzieslow, gdzieslowbak, naekran);
    zapis_->wyszukiwanie(&slownik_);
  }
  Zapis& z() { return *zapis_; }
  TablicaRobocza& tablica() { return z().tablica(); }
  // The dictionary the analyses read: slowstart1 maps into it, a commit
  // closes it and a merge of a full table opens it again.
  const Slownik& wyszukiwanie() const { return slownik_; }

  // An open commit abandoned, the lock and the lookup dictionary given up.
  void closestreams() {
    z().porzuc();
    z().blokada().zwolnij();
    slownik_.zamknij();
  }
  void slowstart1() { z().zglos(kep::slowstart1(z())); }
  void slowstart() {
    if (!z().zglos(kep::slowstart(z()))) bezslow = 1;
  }
  // The writer's steps as the analysis and the build take them: 1 on
  // success, a failure said as a notice.
  int dosl(const char* h, const char* d) { return z().zglos(z().dodaj(h, d)) ? 1 : 0; }
  int wtablicy(const char* h, const char* d) { return z().tablica().zawiera(h, d) ? 1 : 0; }
  int changeslow() { return z().zglos(z().zacznij()) ? 1 : 0; }
  int flushslow() { return z().zglos(z().zapisz()) ? 1 : 0; }
  void usunpustyslow() { z().zglos(z().usunpusty()); }

  // A dictionary that no writer may open, make or replace: the analyser's
  // opening (which then holds nothing), the merge of a pair and a build's
  // opening each fail with their message, and dictionary writing is turned
  // off. The working table is emptied after.
  void odmowy(const std::string& otwarcie, const std::string& scalanie, const std::string& budowa) {
    {
      Capture out;
      slowstart1();
      EXPECT_EQ(out.text(), otwarcie);
    }
    EXPECT_FALSE(z().wczytany());
    EXPECT_EQ(z().rekordy(), 0);
    EXPECT_EQ(lookup("kot", "s1"), 0);
    z().zmieniony(true);
    ASSERT_EQ(dosl("kot", "s1"), 1);
    {
      Capture out;
      EXPECT_EQ(changeslow(), 0);
      EXPECT_EQ(out.text(), scalanie);
    }
    bezslow = 0;
    {
      Capture out;
      slowstart();
      EXPECT_EQ(out.text(), budowa);
    }
    EXPECT_EQ(bezslow, 1);
    tablica().wyczysc();
    z().zmieniony(false);
  }

  std::string dict() const { return readfile(gdzieslow); }
  std::string bak() const { return readfile(gdzieslowbak); }

  // Looks up (headword, description) as the record matching does: the
  // working table first while it holds confirmations, then the dictionary
  // opened for lookups; the additions of the confirming record in dodatki.
  int lookup(const std::string& h, const std::string& d) {
    if (z().zmieniony()) {
      strcopy("?", dodatki);
      if (z().tablica().zawiera(h.c_str(), d.c_str())) return 1;
    }
    return slownik_.jest(h.c_str(), d.c_str(), dodatki);
  }

  Scratch scratch;
  int bezslow = 1;  // the front end's switch: dictionary writing off
  Slownik slownik_;
  std::unique_ptr<Zapis> zapis_;
  char dodatki[kSlowDodatki] = "";
};

// Makes the n-th file operation of one kind (1: the first) fail with errno
// `blad`, while it lives.
class Awaria {
 public:
  Awaria(Operacja op, int n, int blad = ENOSPC) {
    stan() = {op, n, blad, 0};
    plikisonda = &sonda;
  }
  ~Awaria() { plikisonda = nullptr; }
  Awaria(const Awaria&) = delete;
  Awaria& operator=(const Awaria&) = delete;

 private:
  struct Stan {
    Operacja op;
    int n, blad, ile;
  };
  static Stan& stan() {
    static Stan s;
    return s;
  }
  static int sonda(Operacja op, const char*) {
    Stan& s = stan();
    if (op != s.op) return 0;
    return ++s.ile == s.n ? s.blad : 0;
  }
};

// Another process holding the lock of a file (the base directory's lock
// file, a results file) while it lives: a child that takes it and waits.
class ObcyZamek {
 public:
  explicit ObcyZamek(const std::string& plik) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(plik.c_str(), O_RDWR | O_CREAT, 0644);
      const char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'z' : 'x';
      if (write(p[1], &c, 1) != 1) _exit(1);
      for (;;) pause();
    }
    char c = 0;
    if (pid_ > 0 && read(p[0], &c, 1) != 1) c = 0;
    ok_ = c == 'z';
    close(p[0]);
    close(p[1]);
  }
  ~ObcyZamek() { zwolnij(); }
  ObcyZamek(const ObcyZamek&) = delete;
  ObcyZamek& operator=(const ObcyZamek&) = delete;
  bool ok() const { return ok_; }
  void zwolnij() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

// Leaves only `spare` free descriptors while it lives, so that the next
// opens beyond them fail as on a process out of descriptors.
class FdLimit {
 public:
  explicit FdLimit(int spare) {
    getrlimit(RLIMIT_NOFILE, &old_);
    const int lowest = open("/dev/null", O_RDONLY);  // the lowest free descriptor
    if (lowest >= 0) close(lowest);
    struct rlimit nowy = old_;
    nowy.rlim_cur = static_cast<rlim_t>(lowest + spare);
    setrlimit(RLIMIT_NOFILE, &nowy);
  }
  ~FdLimit() { setrlimit(RLIMIT_NOFILE, &old_); }
  FdLimit(const FdLimit&) = delete;
  FdLimit& operator=(const FdLimit&) = delete;

 private:
  struct rlimit old_;
};

}  // namespace kep::test
