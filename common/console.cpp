#include "common/console.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/latin2.h"
#include "common/text.h"

namespace kep {

std::FILE* ekran = stdout;
std::FILE* klawiatura = stdin;
volatile std::sig_atomic_t sygnal = 0;
int koniecpracy = 0;
bool konsolautf8 = false;

namespace {

bool jestutf8(const char* zestaw) {
  return zestaw != nullptr && (strcasecmp(zestaw, "UTF-8") == 0 || strcasecmp(zestaw, "UTF8") == 0);
}

// The character set of the user's locale is UTF-8. When the locale named in
// the environment is not installed, the name itself tells its character set
// ("pl_PL.UTF-8@euro": what stands between '.' and '@').
bool lokalutf8() {
  const char* teraz = std::setlocale(LC_CTYPE, nullptr);
  const std::string dawny = teraz != nullptr ? teraz : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = jestutf8(nl_langinfo(CODESET));
  } else {
    const char* nazwa = nullptr;
    for (const char* zmienna : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = std::getenv(zmienna);
      if (v != nullptr && v[0] != '\0') {
        nazwa = v;
        break;
      }
    }
    const char* kropka = nazwa != nullptr ? std::strchr(nazwa, '.') : nullptr;
    if (kropka != nullptr) {
      std::string zestaw(kropka + 1);
      zestaw = zestaw.substr(0, zestaw.find('@'));
      utf8 = jestutf8(zestaw.c_str());
    }
  }
  std::setlocale(LC_CTYPE, dawny.c_str());
  return utf8;
}

// Writes n Latin-2 bytes to the console as UTF-8.
void wyslij(const char* s, std::size_t n) {
  char out[512];
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (k + kUtf8Latin2 > sizeof out) {
      std::fwrite(out, 1, k, ekran);
      k = 0;
    }
    k += static_cast<std::size_t>(utf8znaku(static_cast<unsigned char>(s[i]), out + k));
  }
  std::fwrite(out, 1, k, ekran);
}

// The status line, while it is on.
struct Stan {
  bool wlaczony = false;
  bool wyjscie = false;     // standard output writes to its terminal too
  std::size_t szerokosc = 80;  // the terminal's columns
  std::size_t kolumna = 0;  // the characters on the terminal's current line, which the line follows
  std::size_t pokazany = 0;  // the columns it takes now; 0: nothing shown
};
Stan stan;

bool naterminalu(int fd) { return stan.wlaczony && (fd == 2 || (fd == 1 && stan.wyjscie)); }

// Back to where the line begins: to the start of the terminal's line when
// nothing stands before it, else over its own columns.
void wstecz(std::string& t) {
  if (stan.kolumna % stan.szerokosc == 0)
    t += '\r';
  else
    t.append(stan.pokazany, '\b');
}

// The bytes that take the line shown away, for a signal handler, which may
// run on any thread: their count is published after them.
char gumka[512];
std::atomic<int> gumkadl{0};

// The bytes that take the line away, from where it ends.
void zgumka(std::string& t) {
  wstecz(t);
  t.append(stan.pokazany, ' ');
  wstecz(t);
}

void naekran(const std::string& t) {
  std::fwrite(t.data(), 1, t.size(), stderr);
  std::fflush(stderr);
}

void zdejmij() {
  if (stan.pokazany == 0) return;
  gumkadl.store(0, std::memory_order_release);
  std::string t;
  zgumka(t);
  stan.pokazany = 0;
  naekran(t);
}

// n Latin-2 bytes of the console's text to the console.
void wypisz(const char* s, std::size_t n) {
  const int fd = stan.wlaczony ? fileno(ekran) : -1;
  przedzapisem(fd);
  if (konsolautf8)
    wyslij(s, n);
  else
    std::fwrite(s, 1, n, ekran);
  pozapisie(fd, s, n, false);
}

// One byte of the keyboard, waiting through interrupted reads; EOF at the
// end of input.
int bajt() {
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

// One character typed on a UTF-8 console, as its Latin-2 byte.
int znakutf8() {
  Utf8Stan s;
  for (;;) {
    const int c = bajt();
    if (c == EOF) return s.brakuje > 0 ? '?' : EOF;
    char32_t kod = 0;
    switch (utf8bajt(s, static_cast<unsigned char>(c), kod)) {
      case Utf8Krok::Znak: {
        const int l = zunikodu(kod);
        return l < 0 ? '?' : l;
      }
      case Utf8Krok::Dalej:
        break;
      case Utf8Krok::Blad:
        return '?';
      case Utf8Krok::Ponow:
        std::ungetc(c, klawiatura);
        return '?';
    }
  }
}

}  // namespace

void ustawkonsole() {
  const char* wybor = std::getenv("KEP_CONSOLE");
  if (wybor != nullptr && strcasecmp(wybor, "utf-8") == 0) {
    konsolautf8 = true;
  } else if (wybor != nullptr && strcasecmp(wybor, "iso-8859-2") == 0) {
    konsolautf8 = false;
  } else {
    konsolautf8 = isatty(fileno(ekran)) == 1 && lokalutf8();
  }
}

void pisz(const char* fmt, ...) {
  if (koniecpracy) return;
  va_list ap;
  va_start(ap, fmt);
  if (!konsolautf8 && !stan.wlaczony) {
    std::vfprintf(ekran, fmt, ap);
    va_end(ap);
    return;
  }
  const std::string t = vformatuj(fmt, ap);
  va_end(ap);
  wypisz(t.data(), t.size());
}

void piszznak(int c) {
  if (koniecpracy) return;
  if (!konsolautf8 && !stan.wlaczony) {
    std::fputc(c, ekran);
    return;
  }
  const char b = static_cast<char>(c);
  wypisz(&b, 1);
}

void naboku(const char* fmt, ...) {
  if (koniecpracy) return;
  va_list ap;
  va_start(ap, fmt);
  const std::string t = vformatuj(fmt, ap);
  va_end(ap);
  std::fflush(ekran);
  std::FILE* const e = ekran;
  ekran = stderr;
  wypisz(t.data(), t.size());
  std::fflush(ekran);
  ekran = e;
}

bool wlaczstan() {
  stan = Stan{};
  if (isatty(2) != 1) return false;
  struct stat e, o;
  stan.wyjscie = isatty(1) == 1 && fstat(1, &o) == 0 && fstat(2, &e) == 0 && o.st_rdev == e.st_rdev;
  winsize w;
  if (ioctl(2, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) stan.szerokosc = w.ws_col;
  stan.wlaczony = true;
  return true;
}

void pokazstan(const char* tekst) {
  if (!stan.wlaczony || koniecpracy) return;
  const std::size_t n = std::strlen(tekst);
  // At the last column of a full line the terminal has yet to move on.
  const std::size_t k = stan.kolumna % stan.szerokosc;
  if ((k == 0 && stan.kolumna > 0) || k + n + 1 > stan.szerokosc) {
    zdejmij();
    return;
  }
  std::string t;
  if (stan.pokazany > 0) wstecz(t);
  t += tekst;
  // What is left of a longer line before it, blanked.
  if (n < stan.pokazany) t.append(stan.pokazany - n, ' ');
  stan.pokazany = n > stan.pokazany ? n : stan.pokazany;
  gumkadl.store(0, std::memory_order_release);
  naekran(t);
  std::string g;
  zgumka(g);
  if (g.size() > sizeof gumka) return;
  std::memcpy(gumka, g.data(), g.size());
  gumkadl.store(static_cast<int>(g.size()), std::memory_order_release);
}

void zdejmijstanwsygnale() {
  const int n = gumkadl.load(std::memory_order_acquire);
  if (n > 0 && write(2, gumka, static_cast<std::size_t>(n)) < 0) {
  }
}

void wylaczstan() {
  zdejmij();
  stan = Stan{};
}

void przedzapisem(int fd) {
  if (naterminalu(fd)) zdejmij();
}

void pozapisie(int fd, const char* s, std::size_t n, bool utf8) {
  if (!naterminalu(fd)) return;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n' || c == '\r')
      stan.kolumna = 0;
    else if (c == '\b')
      stan.kolumna -= stan.kolumna > 0 ? 1 : 0;
    else if (c == '\t')
      stan.kolumna = (stan.kolumna / 8 + 1) * 8;
    else if (c >= 0x20 && !(utf8 && (c & 0xC0) == 0x80))
      ++stan.kolumna;
  }
}

void zakoncz() { koniecpracy = 1; }

int sprawdzsygnal() {
  if (sygnal != 0) zakoncz();
  return koniecpracy;
}

int czytaj(char* buf, int size) {
  std::fflush(ekran);
  if (konsolautf8) {
    // Character by character, so that no UTF-8 sequence is split between
    // two pieces and each piece holds size - 1 characters at most.
    int n = 0;
    while (n < size - 1) {
      const int c = znakutf8();
      if (c == EOF) break;
      buf[n++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    if (n == 0) return 0;
    buf[n] = '\0';
    return 1;
  }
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
  return konsolautf8 ? znakutf8() : bajt();
}

}  // namespace kep
