#include "shell/options.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/console.h"
#include "shell/state.h"
#include "shell/session.h"

namespace kep {

namespace {

bool jest(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool opcja(const char* a) {
  return jest(a, "-s") || jest(a, "-p") || jest(a, "-j") || jest(a, "-e") || jest(a, "--json");
}

// A whole number from 1 to kWatkiMax, digits only.
bool liczbawatkow(const char* s, int& n) {
  if (s[0] == '\0' || std::strlen(s) > 3) return false;
  for (const char* p = s; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  n = std::atoi(s);
  return n >= 1 && n <= kWatkiMax;
}

// The encoding's name, in either case.
bool kodowanie(const char* s, bool& utf8) {
  for (const char* n : {"utf-8", "utf8"}) {
    if (strcasecmp(s, n) != 0) continue;
    utf8 = true;
    return true;
  }
  for (const char* n : {"iso-8859-2", "iso8859-2", "latin2", "latin-2"}) {
    if (strcasecmp(s, n) != 0) continue;
    utf8 = false;
    return true;
  }
  return false;
}

}  // namespace

int maopcje(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (opcja(argv[i])) return 1;
  return 0;
}

int czytajopcje(int argc, char** argv, Opcje& o) {
  o = Opcje{};
  o.filtr = jest(argv[1], "-t");
  for (int i = 2; i < argc; ++i) {
    const char* a = argv[i];
    if (jest(a, "-s")) {
      o.sspec = 1;
    } else if (jest(a, "-p")) {
      o.propozycje = 1;
    } else if (jest(a, "-j")) {
      if (i + 1 >= argc || !liczbawatkow(argv[++i], o.watki)) return 0;
    } else if (o.filtr && jest(a, "-e")) {
      if (i + 1 >= argc || !kodowanie(argv[++i], o.utf8)) return 0;
    } else if (o.filtr && jest(a, "--json")) {
      o.json = true;
    } else if (o.filtr && jest(a, "--markup")) {
      o.znaczniki = true;
    } else if (a[0] == '-' && !(o.filtr && a[1] == '\0')) {
      return 0;  // an option of neither mode ("-" alone is the filter's standard input)
    } else {
      if (o.plik != nullptr) return 0;
      o.plik = a;
    }
  }
  return 1;
}

int wsadowy(Sesja& s, int argc, char** argv) {
  if (!maopcje(argc, argv)) {
    if (argc <= 3) {
      s.batch = 1;
      s.batchpom = 0;
      s.plikwsadowy = argc == 3 ? argv[2] : nullptr;
    }
    return 0;
  }
  Opcje o;
  if (!czytajopcje(argc, argv, o)) {
    pisz("\n Nie rozumiem parametrów !");
    return -1;
  }
  s.batch = 1;
  s.batchpom = 0;
  s.plikwsadowy = o.plik;
  s.sspec = o.sspec;
  if (o.propozycje) s.tylkowlasne = 0;
  s.watkiwsadu = o.watki;
  return 0;
}

}  // namespace kep
