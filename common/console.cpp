#include "common/console.h"

#include <cerrno>
#include <cstdarg>

namespace kep {

std::FILE* ekran = stdout;
std::FILE* klawiatura = stdin;
volatile std::sig_atomic_t sygnal = 0;
int koniecpracy = 0;

void pisz(const char* fmt, ...) {
  if (koniecpracy) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(ekran, fmt, ap);
  va_end(ap);
}

void piszznak(int c) {
  if (koniecpracy) return;
  std::fputc(c, ekran);
}

void zakoncz() { koniecpracy = 1; }

int sprawdzsygnal() {
  if (sygnal != 0) zakoncz();
  return koniecpracy;
}

int czytaj(char* buf, int size) {
  std::fflush(ekran);
  for (;;) {
    if (sprawdzsygnal()) return 0;
    errno = 0;
    if (std::fgets(buf, size, klawiatura) != nullptr) return 1;
    if (std::ferror(klawiatura) && errno == EINTR) {
      std::clearerr(klawiatura);
      continue;
    }
    sprawdzsygnal();
    return 0;
  }
}

int czytajznak() {
  std::fflush(ekran);
  for (;;) {
    if (sprawdzsygnal()) return EOF;
    errno = 0;
    int c = std::fgetc(klawiatura);
    if (c != EOF) return c;
    if (std::ferror(klawiatura) && errno == EINTR) {
      std::clearerr(klawiatura);
      continue;
    }
    sprawdzsygnal();
    return EOF;
  }
}

}  // namespace kep
