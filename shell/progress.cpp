/*
 * Counts the words done and now and then rewrites the status line. The constructor arms nastepny_
 * only if the line can be shown; slowa then calls sprawdz whenever the count reaches it, and
 * koniec puts it back to the maximum, which stands for "off".
 */
#include "shell/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "common/console.h"

namespace kep {

namespace {

constexpr long long kPoczatek = 500;  // milliseconds: nothing is shown before
constexpr long long kOdstep = 250;    // milliseconds between two showings at least

long long teraz() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

Postep::Postep(int fd, bool wlaczony) : fd_(fd) {
  // wlaczstan comes last, so the status line is not turned on when an earlier test rules it out.
  if (!wlaczony || fd < 0 || isatty(fd) == 1 || !wlaczstan()) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) rozmiar_ = st.st_size;
  start_ = teraz();
  nastepny_ = kCo;
}

Postep::~Postep() { koniec(); }

void Postep::koniec() {
  if (nastepny_ == std::numeric_limits<long>::max()) return;
  nastepny_ = std::numeric_limits<long>::max();
  wylaczstan();
}

void Postep::sprawdz() {
  nastepny_ = ile_ + kCo;
  const long long t = teraz();
  if (t - start_ < kPoczatek || (pokazany_ && t - ostatni_ < kOdstep)) return;
  ostatni_ = t;
  pokazany_ = true;
  // At least kPoczatek has passed here, so the divisor is not zero: 1000 words in 500 ms give
  // 2000.
  const long tempo = static_cast<long>(static_cast<long long>(ile_) * 1000 / (t - start_));
  char tekst[96];
  const off_t gdzie = rozmiar_ > 0 ? lseek(fd_, 0, SEEK_CUR) : -1;
  if (gdzie >= 0) {
    const long long procent = gdzie >= rozmiar_ ? 100 : gdzie * 100 / rozmiar_;
    std::snprintf(tekst, sizeof tekst, "%lld%% tekstu, %ld form, %ld form/s", procent, ile_, tempo);
  } else {
    std::snprintf(tekst, sizeof tekst, "%ld form, %ld form/s", ile_, tempo);
  }
  pokazstan(tekst);
}

}  // namespace kep
