#include "analysis/matching.h"

#include <cstring>

#include "analysis/segmentation.h"
#include "analysis/special_endings.h"
#include "base/builder.h"
#include "base/record_store.h"
#include "base/source_reader.h"
#include "common/console.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"

namespace kep {

Interpretacja wynik[kWynik];
int ilewyn;
int poziom;
int ktora;
int ktory;
int cws;
char ch;
char chch[10];

namespace {

long zagniezdzenia;    // nested searches started in the current top-level analysis
long odczyty;          // records read in it, lookups weighted
Interpretacja nadmiar; // the working entry once wynik is full: shown, never stored

// The entry the current interpretation is built in.
Interpretacja& robocza() { return ilewyn >= 0 && ilewyn < kWynik ? wynik[ilewyn] : nadmiar; }

// Loads record n into rekord, when it is a whole record of the file and,
// inside a derivation, the read limit allows; false otherwise. A record
// number past the end of a damaged file thus ends the walk.
bool wez(long n) {
  if (n < 0 || n > 0x7fffffff) return false;
  if (poziom >= 1 && odczyty++ >= kOdczyty) return false;
  rekordini();
  return wezrekord(static_cast<int>(n)) == 1;
}

bool jedenz(char c, const char* zbior) { return c != '\0' && std::strchr(zbior, c) != nullptr; }

// Copies s into dst (cap bytes) up to its end or the first character of
// stops, cutting what does not fit.
void kopiujdo(const char* s, const char* stops, char* dst, std::size_t cap) {
  std::size_t i = 0;
  for (; i + 1 < cap && s[i] != '\0' && !jedenz(s[i], stops); ++i) dst[i] = s[i];
  dst[i] = '\0';
}

// Depth 0: the entries from ilewyn on get the walk's form and what the
// record's description says of the form itself: its parenthesised
// additions (extra) and what follows its first word (gram).
void przygotuj(const char* form) {
  const char* d = rekord.desc();
  Interpretacja p;
  strcopy(form, p.form);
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
  auto wpisz = [&p](Interpretacja& e) {
    std::memcpy(e.form, p.form, sizeof e.form);
    std::memcpy(e.gram, p.gram, sizeof e.gram);
    std::memcpy(e.extra, p.extra, sizeof e.extra);
  };
  for (int e = ilewyn < 0 ? 0 : ilewyn; e < kWynik; ++e) wpisz(wynik[e]);
  wpisz(nadmiar);
}

// The nested search of a derivation record; 0 when the limits pass it over.
int pochodna() {
  if (poziom >= kGlebokosc || zagniezdzenia >= kZagniezdzenia) return 0;
  ++zagniezdzenia;
  char forma[kForma - 1];  // the derived form: at most 29 characters
  char wymog[kPoleSub];    // the description it must have
  strcopy(fhaslowa, forma);
  if (rekord.special != 0)
    wymog[0] = '\0';
  else
    strcopy(rekord.sub(), wymog);
  return analizuj(forma, wymog);
}

// The answer to a proposal: a piece beginning with a newline or "y"; the end
// of input counts as a newline.
char odpowiedz() {
  for (;;) {
    if (!czytaj(chch, sizeof chch)) {
      strcopy("\n", chch);
      return '\n';
    }
    if (chch[0] == '\n' || chch[0] == 'y') return chch[0];
  }
}

// A final record: its interpretation, marked, stored and, in the dialogue,
// proposed. True when the proposal was accepted.
bool koncowy() {
  const char* d = rekord.desc();
  opis[0] = '\0';
  if (d[0] != '\0') {
    opis[0] = d[0];
    std::size_t i = 1;
    for (; i + 1 < sizeof opis && d[i] != '\0' && !jedenz(d[i], " (!"); ++i) opis[i] = d[i];
    opis[i] = '\0';
  }
  if (Infi == 0 && slowonly == 0) {
    pisz("\n%20s  ", fhaslowa);
    pisz("%10s  ", rekord.key());
    pisz("%-10s  ", rekord.desc());
    pisz("%10s  ", rekord.lemma());
  }
  if (poziom >= 1) odczyty += kOdczytySlownika;
  cws = czywslowniku();
  Interpretacja& e = robocza();
  if (cws == 1) {
    if (e.extra[0] == '\0' || e.extra[0] == slowdodatki[0])
      e.mark = '+';
    else
      cws = 0;
  }
  if (cws == 0 && slowonly == 0) {
    pisz("-");
    e.mark = '-';
  }
  if (slowonly == 0 || cws == 1) {
    strcopy(fhaslowa, e.lemma);
    if (cws == 1)
      strcopy(slowdodatki, e.extra);
    else
      e.extra[0] = '\0';
    kopiujdo(d, " ", e.desc, sizeof e.desc);
    strcopy(ktora >= 0 && ktora < kFormy ? formy[ktora].split : "", e.split);
    if (&e != &nadmiar && bylo(ilewyn) == 0) ++ilewyn;
  }
  if (slowonly != 0) return false;
  ch = Infi == 1 ? '\n' : odpowiedz();
  if (ch != 'y') return false;
  pisz(bezslow == 1 ? "Pisanie zabronione !\n" : "OK\n");
  ktora = 0;
  if (cws == 0 && bezslow == 0 && dosl(fhaslowa, opis) == 1) modified = 1;
  return true;
}

}  // namespace

void nowaanaliza() {
  zagniezdzenia = 0;
  odczyty = 0;
}

int szukajw(const char* form, const char* desc) {
  ++poziom;
  auto wynikwalk = [](int r) {
    --poziom;
    return r;
  };
  ktory = hashtable[hash(wiersz.key)];
  if (ktory == -1 || !wez(ktory)) return wynikwalk(0);
  // The chain of run heads. The builder links each head to one written
  // after it, so a link that does not lead forward is damage: following it
  // could go round a loop until the read limit, leaving nothing for the
  // other keys of the word.
  while (nieto(-1, desc) != 0) {
    if (rekord.nextkey == 0 || rekord.nextkey <= ktory) return wynikwalk(0);
    ktory = rekord.nextkey;
    if (!wez(ktory)) return wynikwalk(0);
  }
  long n = ktory;
  ch = '\n';
  for (;;) {
    if (poziom == 0) przygotuj(form);
    bool przyjety = false;
    if (sprawdz(desc, rekord.desc()) != 0) {
      has();
      if (rekord.typ == 2) {
        // The nested search overwrites the record buffer and the key's
        // working strings; what this walk still needs is kept aside.
        const int more = rekord.more;
        char zn[sizeof znaki], pr[sizeof przedr];
        const int dl = dlugznak;
        strcopy(znaki, zn);
        strcopy(przedr, pr);
        const int r = pochodna();
        if (more == 0) return wynikwalk(r);
        if (!wez(n + 1)) break;
        ++n;
        strcopy(zn, znaki);
        strcopy(pr, przedr);
        dlugznak = dl;
        continue;
      }
      przyjety = koncowy();
    }
    if (rekord.more == 0 || przyjety || !wez(n + 1)) break;
    ++n;
  }
  return wynikwalk(ch == 'y' ? 1 : 0);
}

int sprawdz(const char* req, const char* desc) {
  if (req[0] == '\0') return 1;
  // The rests after the first blank must agree; a description without a
  // blank has an empty rest.
  const char* rd = std::strchr(desc, ' ');
  const char* rr = std::strchr(req, ' ');
  if (std::strcmp(rd != nullptr ? rd + 1 : "", rr != nullptr ? rr + 1 : "") != 0) return 0;
  if (req[0] == 'S' && (jedenz(desc[0], "mn\xBF") || std::strncmp(desc, "blp", 3) == 0)) return 1;  // ż 0xBF
  if (req[0] == 'O' && jedenz(desc[0], "IVX")) return 1;
  for (std::size_t i = 0; desc[i] != '\0' && desc[i] != ' '; ++i) {
    if (req[i] == '&') return 1;
    if (req[i] != desc[i]) return 0;
  }
  return desc[0] != '\0' ? 1 : 0;
}

void has() {
  const char* l = rekord.lemma();
  haslo(l[0] == '\0' || l[0] == '*' ? rekord.key() : l);
}

void haslo(const char* s) {
  if (znaki[0] != '(') {
    // The prefix, then the pattern without its own marker.
    std::size_t p = 0;
    while (p < static_cast<std::size_t>(dlugznak < 0 ? 0 : dlugznak) && s[p] != '\0') ++p;
    strcopy(przedr, fhaslowa);
    std::size_t n = dlugosc(fhaslowa, sizeof fhaslowa);
    kopiujdo(s + p, " ", fhaslowa + n, sizeof fhaslowa - n);
  } else if (s[0] == '(') {
    strcopy(s + 1, fhaslowa);
  } else {
    kopiujdo(s, " ", fhaslowa, sizeof fhaslowa);
  }
}

int bylo(int n) {
  if (n <= 0 || n >= kWynik) return 0;
  for (int i = 0; i < n; ++i) {
    if (stringcmp(wynik[i].lemma, wynik[n].lemma) == 0 && stringcmp(wynik[i].desc, wynik[n].desc) == 0 &&
        stringcmp(wynik[i].gram, wynik[n].gram) == 0)
      return 1;
  }
  return 0;
}

int filtruj(int i) {
  if (i < 0 || i >= kWynik) return 0;
  if (filtrowac == 0) return 1;
  if (nawias[0] != '1') return 1;
  return jedenz(wynik[i].desc[0], "nm\xBF") ? 1 : 0;  // n, m, ż (0xBF)
}

}  // namespace kep
