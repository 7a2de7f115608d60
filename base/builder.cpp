#include "base/builder.h"

#include "base/record_store.h"
#include "base/source_reader.h"
#include "common/console.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/working_table.h"

namespace kep {

int pointfree;

namespace {

bool wsrod(char c, const char* zbior) {
  for (const char* z = zbior; *z != '\0'; ++z)
    if (c == *z) return true;
  return false;
}

// Copies src into a record text field at dst: at most limit characters,
// then a zero byte, which for a full field lands on the next field's first
// byte.
void dopola(const char* src, int srccap, char* dst, int limit) {
  int n = 0;
  while (n < limit && n < srccap && src[n] != '\0') {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = '\0';
}

// A character of an example form: an ASCII letter, '~' or the diacritic mark.
bool wformie(char c) { return jestlitera(static_cast<unsigned char>(c)) || c == '~' || isdiakryt(c); }

// Derives the headword of the example form in FORM into fhaslowa: the form
// less the ending (the key without its marker characters), less a closing
// diacritic mark, followed by the headword pattern without its markers.
void zrobhaslo() {
  int keylen = wiersz.keylen;
  if (keylen < 0) keylen = 0;
  if (keylen > 22) keylen = 22;
  int znaczniki = 0;
  while (znaczniki < keylen && wsrod(wiersz.key[znaczniki], "\"(-C*.V")) ++znaczniki;
  int koncowka = keylen - znaczniki;
  int temat = static_cast<int>(dlugosc(FORM, kForma)) - koncowka;
  if (temat < 0) temat = 0;
  for (int i = 0; i < temat; ++i) fhaslowa[i] = FORM[i];
  if (temat > 0 && fhaslowa[temat - 1] == '"') --temat;
  fhaslowa[temat] = '\0';
  int p = 0;
  while (p < 21 && wiersz.lemma[p] != '\0' && wsrod(wiersz.lemma[p], "-C*.V")) ++p;
  strappend(wiersz.lemma + p, fhaslowa);
}

// Writes the new record at pointfree.
void dopisz() {
  wpiszrekord(pointfree);
  ++pointfree;
}

}  // namespace

int isdiakryt(int c) { return c == '"' ? 1 : 0; }

int nieto(int selector, const char*) {
  if (selector == 1 && rekord.typ == 2) return 1;
  if (selector == 0 && rekord.typ == 1) return 1;
  for (int i = 0; i < static_cast<int>(sizeof wiersz.key); ++i) {
    if (wiersz.key[i] != rekord.tekst[i]) return 1;
    if (wiersz.key[i] == '\0') return 0;
  }
  return 1;  // a search key without its zero byte matches no record
}

int nastforma(int i) {
  const char* rest = wiersz.rest;
  const int koniec = static_cast<int>(sizeof wiersz.rest);
  int n = 0;
  if (i < 0 || i >= koniec) i = koniec;
  for (; i < koniec && rest[i] != '\0' && wformie(rest[i]); ++i)
    if (n < kForma - 1) FORM[n++] = rest[i];
  FORM[n] = '\0';
  zrobhaslo();

  if (i >= koniec || rest[i] == '\0') return -1;
  if (rest[i] == '(')
    while (i < koniec && rest[i] != '\0' && rest[i] != ')') ++i;
  if (i < koniec && rest[i] == '{')
    while (i < koniec && rest[i] != '\0' && rest[i] != '}') ++i;
  while (i < koniec && rest[i] != '\0' && !jestlitera(static_cast<unsigned char>(rest[i])) &&
         !isdiakryt(rest[i]))
    ++i;
  if (i >= koniec || rest[i] == '\0') return -1;
  return i;
}

void wpiszopis() {
  rekord.typ = typ1 == 1 ? 1 : 2;
  rekord.special = 0;
  dopola(wiersz.key, sizeof wiersz.key, rekord.key(), kPoleKey);
  dopola(wiersz.desc, sizeof wiersz.desc, rekord.desc(), kPoleDesc);
  dopola(wiersz.lemma, sizeof wiersz.lemma, rekord.lemma(), kPoleLemma);
  if (typ1 != 1) {
    dopola(wiersz.sub, sizeof wiersz.sub, rekord.sub(), 21);
    return;
  }
  FORM[0] = '\0';
  for (int i = wiersz.rest[0] != '\0' ? 0 : -1; i >= 0;) {
    i = nastforma(i);
    if (bezslow == 0) doslownika();
  }
}

void dozbioru() {
  const int h = hash(wiersz.key);
  if (hashtable[h] == -1) {
    rekordini();
    rekord.first = 1;
    wpiszopis();
    hashtable[h] = pointfree;
    dopisz();
    return;
  }
  int n = hashtable[h];
  rekordini();
  wezrekord(n);
  for (;;) {
    if (nieto(typ1, wiersz.desc) == 0) {
      while (rekord.more != 0 && n < pointfree) {
        ++n;
        rekordini();
        wezrekord(n);
      }
      // A record joins its run only right after the run's last record;
      // anywhere else it would be written where no walk reaches it.
      if (n != pointfree - 1) {
        pisz("\nWiersz %d: klucz %s nie stoi przy swoich wierszach - pomijam\n", Nrlinii, wiersz.key);
        return;
      }
      rekord.more = 1;
      wpiszrekord(n);
      rekordini();
      wpiszopis();
      dopisz();
      return;
    }
    // Run heads are chained towards higher record numbers; anything else is
    // not a chain this build wrote.
    if (rekord.nextkey > n && rekord.nextkey < pointfree) {
      n = rekord.nextkey;
      rekordini();
      wezrekord(n);
      continue;
    }
    rekord.nextkey = pointfree;
    wpiszrekord(n);
    rekordini();
    rekord.first = 1;
    wpiszopis();
    dopisz();
    return;
  }
}

void budowa() {
  rekordini();
  for (std::int32_t& slot : hashtable) slot = -1;
  pointfree = 0;
  Nrlinii = 0;
  bladzapisu = 0;
  while (inchar != -1 && sygnal == 0) {
    getwers();
    if (inchar == -1 && dluglinii == 0) break;
    switch (jestok()) {
      case 1:
        werscopy();
        dozbioru();
        break;
      case -1:
        pisz("\nWiersz %d jest specjalny - pomijam\n", Nrlinii);
        break;
      default:
        pisz("\nUsterka w budowie wiersza %d ", Nrlinii);
        pisz("%s\n", wers);
        break;
    }
  }
  // Records that did not reach the file leave a base that the analysis
  // cannot trust: the build says so rather than end as if all was well.
  if (bladzapisu) pisz("\nBłąd zapisu zbioru %s - baza niepełna\n", gdziebaza);
}

}  // namespace kep
