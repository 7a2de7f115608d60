// Kill points: a run's file operations, counted through the
// file-operations seam, and the same run again in a child process that
// dies with SIGKILL right before any one of them, so that a test can look
// at what each kill leaves on disk.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/fileops.h"
#include "tests/support/scratch.h"

namespace kep::test {

struct Krok {
  Operacja op;
  std::string plik;  // the last component of its path
};

inline const char* nazwaoperacji(Operacja op) {
  static const char* const kNazwy[] = {"open", "write", "fsync", "rename", "unlink", "fsync dir"};
  return kNazwy[static_cast<int>(op)];
}

namespace smierc {
inline std::vector<Krok> kroki;
inline int zabij = 0, licznik = 0;
inline int sonda(Operacja op, const char* sciezka) {
  if (++licznik == zabij) raise(SIGKILL);
  const std::string s(sciezka);
  kroki.push_back({op, s.substr(s.rfind('/') + 1)});
  return 0;
}
}  // namespace smierc

// The file operations of praca, run in this process with the console
// captured.
template <typename F>
std::vector<Krok> operacje(F praca) {
  smierc::kroki.clear();
  smierc::licznik = 0;
  smierc::zabij = 0;
  plikisonda = &smierc::sonda;
  {
    Capture out;
    praca();
  }
  plikisonda = nullptr;
  return smierc::kroki;
}

// Runs praca in a child that dies right before its operation k (0: none);
// returns whether it was killed. What the child writes to the console is
// lost.
template <typename F>
bool wdziecku(int k, F praca) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    ekran = std::fopen("/dev/null", "w");
    smierc::zabij = k;
    smierc::licznik = 0;
    plikisonda = &smierc::sonda;
    praca();
    std::fflush(nullptr);
    _exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
}

}  // namespace kep::test
