// Record matching: the walk of one search key through the base records, the
// description test, the headword, derivations through nested searches, and
// the interpretations collected in wynik.
#include <cstring>

#include "analysis/analysis.h"
#include "base/resident_base.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/resident_dictionary.h"
#include "dictionary/working_table.h"

namespace kep {

namespace {

// The entry the current interpretation is built in.
Interpretacja& robocza(Analiza& a) {
  return a.ilewyn >= 0 && a.ilewyn < a.pojemnosc() ? a.wynik[static_cast<std::size_t>(a.ilewyn)] : a.nadmiar;
}

// Loads record n into a.rekord, when it is a whole record of the file and,
// inside a derivation, the read limit allows; false otherwise. A record
// number past the end of a damaged file thus ends the walk.
bool wez(Analiza& a, long n) {
  if (n < 0 || n > 0x7fffffff) return false;
  if (a.poziom >= 1 && a.odczyty++ >= kOdczyty) return false;
  return a.baza->wez(n, a.rekord);
}

inline bool jedenz(char c, const char* zbior) {
  if (c == '\0') return false;
  for (; *zbior != '\0'; ++zbior)
    if (*zbior == c) return true;
  return false;
}

// Copies s into dst (cap bytes) up to its end or the first character of
// stops, cutting what does not fit.
void kopiujdo(const char* s, const char* stops, char* dst, std::size_t cap) {
  std::size_t i = 0;
  for (; i + 1 < cap && s[i] != '\0' && !jedenz(s[i], stops); ++i) dst[i] = s[i];
  dst[i] = '\0';
}

// Depth 0: the record that says what the interpretations stored until the
// next depth-0 record give of the form itself; read only when one of them
// is stored or confirmed.
void przygotujbiezaca(Analiza& a, const char* form, long n) {
  a.brudny = -1;
  a.przygforma = form;
  a.przygrekord = n;
  a.przygotowany = false;
}

// What the depth-0 record's description says of the form: its
// parenthesised additions (extra) and what follows its first word (gram),
// with the walk's form.
const Interpretacja& biezaca(Analiza& a) {
  Interpretacja& p = a.biezaca;
  if (a.przygotowany) return p;
  a.przygotowany = true;
  Rekord r;
  a.baza->wez(a.przygrekord, r);
  const char* d = r.desc();
  strcopy(a.przygforma, p.form);
  p.extra[0] = '\0';
  p.gram[0] = '\0';
  std::size_t i = 0;
  while (d[i] != '\0' && d[i] != ' ' && d[i] != '(') ++i;
  if (d[i] == ' ') {
    strcopy(d + i + 1, p.gram);
  } else if (d[i] == '(') {
    std::size_t j = i + 1, n = 0;
    for (; d[j] != '\0' && d[j] != ' '; ++j)
      if (d[j] != ')' && n + 1 < sizeof p.extra) p.extra[n++] = d[j];
    p.extra[n] = '\0';
    if (d[j] == ' ') strcopy(d + j + 1, p.gram);
  }
  return p;
}

// The nested search of a derivation record; 0 when the limits pass it over.
int pochodna(Analiza& a) {
  if (a.poziom >= kGlebokosc || a.zagniezdzenia >= kZagniezdzenia) return 0;
  ++a.zagniezdzenia;
  char forma[kForma - 1];  // the derived form: at most 29 characters
  char wymog[kPoleSub];    // the description it must have
  strcopy(a.fhaslowa, forma);
  if (a.rekord.special != 0)
    wymog[0] = '\0';
  else
    strcopy(a.rekord.sub(), wymog);
  return analizuj(a, forma, wymog);
}

// 1 when the pair of the current final record is confirmed: by the working
// table first while it holds confirmations, then by the dictionary file.
// Outside the "(" marker the headword begins with the key's prefix, so a
// prefix that begins no headword of the file confirms none of its walk's
// pairs: asked once per key.
int czywslowniku(Analiza& a) {
  if (a.nowe == 1) {
    strcopy("?", a.slowdodatki);
    if (a.tablica != nullptr && a.tablica->zawiera(a.fhaslowa, a.opis)) return 1;
  } else if (a.znaki[0] != '(' && a.przedr[0] != '\0') {
    if (a.przedrslownik < 0) a.przedrslownik = a.slownik->przedrostek(a.przedr) ? 1 : 0;
    if (a.przedrslownik == 0) return 0;
  }
  return a.slownik->jest(a.fhaslowa, a.opis, a.slowdodatki);
}

// A final record: its interpretation, marked, stored and, in the dialogue,
// proposed. True when the proposal was accepted.
bool koncowy(Analiza& a) {
  const Rekord& r = a.rekord;
  const char* d = r.desc();
  a.opis[0] = '\0';
  if (d[0] != '\0') {
    a.opis[0] = d[0];
    std::size_t i = 1;
    for (; i + 1 < sizeof a.opis && d[i] != '\0' && !jedenz(d[i], " (!"); ++i) a.opis[i] = d[i];
    a.opis[i] = '\0';
  }
  const bool rozmowa = a.infi == 0 && a.slowonly == 0 && a.rozmowa != nullptr;
  if (rozmowa) a.rozmowa->pokaz(a.fhaslowa, r);
  if (a.poziom >= 1) a.odczyty += kOdczytySlownika;
  a.cws = czywslowniku(a);
  Interpretacja& e = robocza(a);
  const int k = &e == &a.nadmiar ? a.pojemnosc() : a.ilewyn;
  // An entry that is neither stored nor confirmed is left as it is.
  if ((a.cws == 1 || a.slowonly == 0) && k != a.brudny) {
    const Interpretacja& p = biezaca(a);
    std::memcpy(e.form, p.form, sizeof e.form);
    std::memcpy(e.gram, p.gram, sizeof e.gram);
    std::memcpy(e.extra, p.extra, sizeof e.extra);
  }
  if (a.cws == 1) {
    if (e.extra[0] == '\0' || e.extra[0] == a.slowdodatki[0])
      e.mark = '+';
    else
      a.cws = 0;
  }
  if (a.cws == 0 && a.slowonly == 0) {
    if (a.rozmowa != nullptr) a.rozmowa->minus();
    ++a.minusy;
    e.mark = '-';
  }
  if (a.slowonly == 0 || a.cws == 1) {
    strcopy(a.fhaslowa, e.haslo);
    e.naj = false;
    if (a.cws == 1)
      strcopy(a.slowdodatki, e.extra);
    else
      e.extra[0] = '\0';
    kopiujdo(d, " ", e.desc, sizeof e.desc);
    strcopy(a.ktora >= 0 && a.ktora < kFormy ? a.formy[a.ktora].split : "", e.split);
    a.brudny = k;
    if (&e != &a.nadmiar && bylo(a, a.ilewyn) == 0) ++a.ilewyn;
  }
  if (a.slowonly != 0) return false;
  a.ch = rozmowa ? a.rozmowa->odpowiedz() : '\n';
  if (a.ch != 'y') return false;
  a.rozmowa->przyjeta(a.bezslow == 0);
  a.ktora = 0;
  if (a.cws == 0 && a.bezslow == 0 && a.rozmowa->dodaj(a.fhaslowa, a.opis)) a.nowe = 1;
  return true;
}

}  // namespace

int szukajw(Analiza& a, const char* form, const char* desc) {
  ++a.poziom;
  auto wynikwalk = [&a](int r) {
    --a.poziom;
    return r;
  };
  // The key's run head, found as the walk of its hash chain finds it.
  Baza::Szukanie s = a.baza->glowa(a.klucz, static_cast<std::size_t>(a.dlklucza));
  // Only a derivation's walk counts what it reads; an absent key reads its
  // slot's whole chain.
  if (s.odczyty < 0) s.odczyty = a.poziom >= 1 ? a.baza->odczytybraku(hash(a.klucz)) : 0;
  if (!policz(a, s.odczyty) || s.glowa < 0 || !a.baza->wez(s.glowa, a.rekord)) return wynikwalk(0);
  ustawklucz(a);
  long n = s.glowa;
  a.ch = '\n';
  for (;;) {
    if (a.poziom == 0) przygotujbiezaca(a, form, n);
    bool przyjety = false;
    if (sprawdz(desc, a.rekord.desc()) != 0) {
      has(a);
      if (a.rekord.typ == 2) {
        // The nested search overwrites the record buffer and the key's
        // working strings; what this walk still needs is kept aside.
        const int more = a.rekord.more;
        char zn[sizeof a.znaki], pr[sizeof a.przedr];
        const int dl = a.dlugznak;
        const int ps = a.przedrslownik;
        strcopy(a.znaki, zn);
        strcopy(a.przedr, pr);
        const int r = pochodna(a);
        if (more == 0) return wynikwalk(r);
        if (!wez(a, n + 1)) break;
        ++n;
        strcopy(zn, a.znaki);
        strcopy(pr, a.przedr);
        a.dlugznak = dl;
        a.czekaznaki = nullptr;  // what the nested search's last try left is gone with it
        a.przedrslownik = ps;
        continue;
      }
      przyjety = koncowy(a);
    }
    if (a.rekord.more == 0 || przyjety || !wez(a, n + 1)) break;
    ++n;
  }
  return wynikwalk(a.ch == 'y' ? 1 : 0);
}

int sprawdz(const char* req, const char* desc) {
  if (req[0] == '\0') return 1;
  // The rests after the first blank must agree; a description without a
  // blank has an empty rest.
  const char* rd = desc;
  while (*rd != '\0' && *rd != ' ') ++rd;
  const char* rr = req;
  while (*rr != '\0' && *rr != ' ') ++rr;
  if (*rd == ' ') ++rd;
  if (*rr == ' ') ++rr;
  while (*rd != '\0' && *rd == *rr) {
    ++rd;
    ++rr;
  }
  if (*rd != *rr) return 0;
  if (req[0] == 'S' && (jedenz(desc[0], "mn\xBF") || std::strncmp(desc, "blp", 3) == 0)) return 1;  // ż 0xBF
  if (req[0] == 'O' && jedenz(desc[0], "IVX")) return 1;
  for (std::size_t i = 0; desc[i] != '\0' && desc[i] != ' '; ++i) {
    if (req[i] == '&') return 1;
    if (req[i] != desc[i]) return 0;
  }
  return desc[0] != '\0' ? 1 : 0;
}

void has(Analiza& a) {
  const char* l = a.rekord.lemma();
  haslo(a, l[0] == '\0' || l[0] == '*' ? a.rekord.key() : l);
}

void haslo(Analiza& a, const char* s) {
  if (a.znaki[0] != '(') {
    // The prefix, then the pattern without its own marker.
    std::size_t p = 0;
    while (p < static_cast<std::size_t>(a.dlugznak < 0 ? 0 : a.dlugznak) && s[p] != '\0') ++p;
    strcopy(a.przedr, a.fhaslowa);
    std::size_t n = dlugosc(a.fhaslowa, sizeof a.fhaslowa);
    kopiujdo(s + p, " ", a.fhaslowa + n, sizeof a.fhaslowa - n);
  } else if (s[0] == '(') {
    strcopy(s + 1, a.fhaslowa);
  } else {
    kopiujdo(s, " ", a.fhaslowa, sizeof a.fhaslowa);
  }
}

int bylo(const Analiza& a, int n) {
  if (n <= 0 || n >= a.pojemnosc()) return 0;
  const Interpretacja& w = a.wynik[static_cast<std::size_t>(n)];
  for (int i = 0; i < n; ++i) {
    const Interpretacja& v = a.wynik[static_cast<std::size_t>(i)];
    if (stringcmp(v.haslo, w.haslo) == 0 && stringcmp(v.desc, w.desc) == 0 && stringcmp(v.gram, w.gram) == 0 &&
        (a.zesplitem == 0 || std::strcmp(v.split, w.split) == 0))
      return 1;
  }
  return 0;
}

int filtruj(const Analiza& a, int i, int filtrowac, const char* nawias) {
  if (i < 0 || i >= a.pojemnosc()) return 0;
  if (filtrowac == 0) return 1;
  if (nawias[0] != '1') return 1;
  return jedenz(a.wynik[static_cast<std::size_t>(i)].desc[0], "nm\xBF") ? 1 : 0;  // n, m, ż (0xBF)
}

}  // namespace kep
