/*
 * Turns the words after "-b" or "-t" into an Opcje and carries a batch line over into the session.
 * czytajopcje walks argv, finds each option's row in kOpisy by letter or long name and hands it
 * through wezwartosc to ustaw, which checks and stores the value; the first word refused ends the
 * walk with its reason in an Odmowa. wsadowy asks maopcje first, since only a line with an option
 * word goes to czytajopcje. The last two functions deal with the base's directory and the hint
 * given about it.
 */
#include "shell/options.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/console.h"
#include "shell/session.h"
#include "shell/state.h"

namespace kep {

namespace {

bool jest(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The options of the two modes, one a row.
struct Opis {
  char krotka;        // the short name's letter; '\0': none
  const char* dluga;  // the long name, without its "--"
  bool zwartoscia;    // takes a value
  bool filtru;        // of the filter (-t) only
};

// A row without a letter is told apart in ustaw by its long name, where any name other than "case"
// and "markup" sets json; a new row of that kind needs its own branch there.
constexpr Opis kOpisy[] = {
    {'s', "special-endings", false, false},
    {'p', "proposals", false, false},
    {'j', "jobs", true, false},
    {'e', "encoding", true, false},
    {'q', "quiet", false, false},
    {'\0', "json", false, true},
    {'\0', "markup", false, true},
    {'\0', "case", true, true},
};

const Opis* krotka(char c) {
  for (const Opis& d : kOpisy)
    if (c != '\0' && d.krotka == c) return &d;
  return nullptr;
}

// The option of "--NAME" or "--NAME=VALUE" (a is the word after its "--").
const Opis* dluga(const char* a) {
  // The length up to "=" or the end must equal the row's, so "jobs=4" (n = 4) finds "jobs" while
  // "job" finds nothing.
  const std::size_t n = std::strcspn(a, "=");
  for (const Opis& d : kOpisy)
    if (std::strlen(d.dluga) == n && std::strncmp(a, d.dluga, n) == 0) return &d;
  return nullptr;
}

// A whole number from 1 to kWatkiMax, digits only.
bool liczbawatkow(const char* s, int& n) {
  // At most three characters, so atoi cannot overflow: "004" gives 4, "0004" is refused here,
  // "257" by the range below.
  if (s[0] == '\0' || std::strlen(s) > 3) return false;
  for (const char* p = s; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  n = std::atoi(s);
  return n >= 1 && n <= kWatkiMax;
}

// The encoding's name, in either case.
bool nazwakodowania(const char* s, bool& utf8) {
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

// Sets what option d says, with its value w (nullptr for one without);
// false for a value it cannot take.
bool ustaw(const Opis& d, const char* w, Opcje& o) {
  // The cases 'j' and 'e' and the name "case" read w without a null test; their rows have
  // zwartoscia set, and wezwartosc calls here for such a row only with a value.
  switch (d.krotka) {
    case 's': o.sspec = 1; return true;
    case 'p': o.propozycje = 1; return true;
    case 'j': return liczbawatkow(w, o.watki);
    case 'q': o.cicho = true; return true;
    case 'e':
      o.kodowanie = true;
      return nazwakodowania(w, o.utf8);
    default:
      if (std::strcmp(d.dluga, "case") == 0) {
        if (strcasecmp(w, "exact") != 0 && strcasecmp(w, "ignore") != 0) return false;
        o.wielkosc = strcasecmp(w, "ignore") != 0;
        return true;
      }
      if (std::strcmp(d.dluga, "markup") == 0)
        o.znaczniki = true;
      else
        o.json = true;
      return true;
  }
}

// 1 when the word reads whole as options: "--", a long name (with or
// without its value), or short letters of which only the last that takes
// a value may have more after it.
bool slowoopcji(const char* a) {
  if (a[0] != '-' || a[1] == '\0') return false;
  if (a[1] == '-') return a[2] == '\0' || dluga(a + 2) != nullptr;
  for (const char* p = a + 1; *p != '\0'; ++p) {
    const Opis* d = krotka(*p);
    if (d == nullptr) return false;
    // The rest is the value and is not checked here: "-jx" still counts as an option word, so that
    // czytajopcje refuses it instead of its being taken for a file name.
    if (d->zwartoscia) return true;
  }
  return true;
}

bool katalog(const std::string& sciezka) {
  struct stat st;
  return stat(sciezka.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool istnieje(const std::string& sciezka) {
  struct stat st;
  return stat(sciezka.c_str(), &st) == 0;
}

}  // namespace

int maopcje(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (slowoopcji(argv[i])) return 1;
  return 0;
}

int czytajopcje(int argc, char** argv, Opcje& o, Odmowa* odmowa) {
  // Clears what an earlier call left in o. argv[1] is read next without a look at argc, so the
  // caller must have a mode word.
  o = Opcje{};
  o.filtr = jest(argv[1], "-t");
  // Takes the reason when the caller wants none, which spares the lambdas a null test.
  Odmowa zbedna;
  Odmowa& od = odmowa != nullptr ? *odmowa : zbedna;
  auto odmow = [&od](const char* powod, std::string slowo) {
    od.powod = powod;
    od.slowo = std::move(slowo);
    return 0;
  };
  // Option d, named as written: its value from its own word (reszta, after
  // the separator laczy; nullptr for none) or from the next word, checked.
  int i = 2;
  auto wezwartosc = [&](const Opis& d, const std::string& nazwa, const char* laczy, const char* reszta) {
    if (d.filtru && !o.filtr) return odmow("opcja tylko z -t", nazwa);
    std::string slowo = nazwa;
    const char* w = reszta;
    if (d.zwartoscia && w == nullptr) {
      if (i + 1 >= argc) return odmow("brak wartości opcji", nazwa);
      // Moves the outer loop's i past the value. The next word is taken whatever it looks like:
      // "-j -s" tries "-s" as the number and is refused as "-j -s".
      w = argv[++i];
      slowo += ' ';
      slowo += w;
    } else if (w != nullptr) {
      slowo += laczy;
      slowo += w;
    }
    if (!ustaw(d, w, o)) return odmow("błędna wartość opcji", slowo);
    return 1;
  };
  for (bool opcje = true; i < argc; ++i) {
    const char* a = argv[i];
    if (opcje && jest(a, "--")) {
      opcje = false;
    } else if (opcje && a[0] == '-' && a[1] == '-') {
      const Opis* d = dluga(a + 2);
      if (d == nullptr) return odmow("nieznana opcja", a);
      const char* rowna = std::strchr(a, '=');
      if (rowna != nullptr && !d->zwartoscia) return odmow("opcja bez wartości", a);
      const std::string nazwa(a, rowna != nullptr ? static_cast<std::size_t>(rowna - a) : std::strlen(a));
      // "--jobs=" passes an empty value, not a null one, so the next word is not taken in its
      // place and liczbawatkow refuses the empty text.
      if (!wezwartosc(*d, nazwa, "=", rowna != nullptr ? rowna + 1 : nullptr)) return 0;
    } else if (opcje && a[0] == '-' && a[1] != '\0') {
      for (const char* p = a + 1; *p != '\0'; ++p) {
        const Opis* d = krotka(*p);
        const std::string nazwa{'-', *p};
        if (d == nullptr) return odmow("nieznana opcja", nazwa);
        // In "-spj4" the letters s and p get no value and j gets "4"; with "-j" alone the null
        // sends wezwartosc to the next word.
        if (!wezwartosc(*d, nazwa, "", d->zwartoscia && p[1] != '\0' ? p + 1 : nullptr)) return 0;
        if (d->zwartoscia) break;
      }
    } else if (!o.filtr && jest(a, "-")) {
      return odmow("-b nie czyta standardowego wejścia", a);
    } else if (o.plik != nullptr) {
      return odmow("drugi tekst", a);
    } else {
      o.plik = a;
    }
  }
  return 1;
}

void odmow(const Odmowa& odmowa) {
  pisz("\n Nie rozumiem parametrów !");
  naboku("\nkep99: %s: %s\n", odmowa.powod, odmowa.slowo.c_str());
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
  Odmowa od;
  if (!czytajopcje(argc, argv, o, &od)) {
    odmow(od);
    return -1;
  }
  s.batch = 1;
  s.batchpom = 0;
  s.plikwsadowy = o.plik;
  s.sspec = o.sspec;
  // Changed only when -p was given; otherwise the session keeps the value it had.
  if (o.propozycje) s.tylkowlasne = 0;
  s.watkiwsadu = o.watki;
  // Opcje::utf8 starts as true, the filter's default, so it counts for a batch run only together
  // with -e.
  s.utf8wsadu = o.kodowanie && o.utf8;
  s.kodowaniewsadu = o.kodowanie;
  s.cicho = o.cicho;
  return 0;
}

std::string katalogdanych() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kep99/";
  const char* dom = std::getenv("HOME");
  if (dom != nullptr && dom[0] != '\0') return std::string(dom) + "/.local/share/kep99/";
  return std::string();
}

void podpowiedzbazy() {
  const char* kep = std::getenv("KEP");
  if (kep == nullptr) {
    if (!jest(katbaza, "BAZA/"))
      naboku("kep99: KEP nie jest ustawiona, a bazy nie ma ani w BAZA/, ani w %s (zakłada ją tam kep99-lexicon)\n",
             katbaza);
    return;
  }
  const std::string k = kep;
  // File names are appended to KEP as it stands, so KEP=/x/baza leads to "/x/bazabaza.kep"; when
  // that file exists the value works as a prefix and nothing is said.
  if (k.empty() || k.back() == '/' || !katalog(k) || istnieje(k + "baza.kep")) return;
  for (const char* plik : {"baza.kep", "baza.hsh", "baza.x", "slow98.kep"}) {
    if (!istnieje(k + '/' + plik)) continue;
    naboku("kep99: KEP=%s nie kończy się na \"/\": czy chodziło o KEP=%s/ ?\n", kep, kep);
    return;
  }
}

}  // namespace kep
