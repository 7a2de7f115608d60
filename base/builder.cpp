#include "base/builder.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/record_store.h"
#include "base/source_reader.h"
#include "common/console.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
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

// What the build knows of the records it wrote, so that linking a line
// reads nothing back: the last run head of each hash slot, and the last
// record of each key run by its key and shape. The records themselves are
// written through a buffer of the latest ones; a link set in a record
// already written goes to its one field in the file.
struct Linki {
  std::vector<std::int32_t> ogon;                        // last head of each slot's chain, -1 none
  std::unordered_map<std::string, std::int32_t> runy;    // key and shape -> last record of its run
  std::vector<unsigned char> bufor;                      // records from buforod on, not yet written
  std::int32_t buforod = 0;
};

Linki linki;
constexpr std::size_t kBufor = 4096;  // records written at once
constexpr int kOffNextkey = 12;
constexpr int kOffMore = 16;

void wypiszbufor() {
  if (linki.bufor.empty()) return;
  const std::size_t n = linki.bufor.size();
  std::size_t jest = 0;
  while (jest < n) {
    const ssize_t r = pwrite(fileno(Bazafile), linki.bufor.data() + jest, n - jest,
                             static_cast<off_t>(linki.buforod) * kRekord + static_cast<off_t>(jest));
    if (r <= 0) break;
    jest += static_cast<std::size_t>(r);
  }
  if (jest != n) bladzapisu = 1;
  linki.buforod += static_cast<std::int32_t>(n / kRekord);
  linki.bufor.clear();
}

// Sets one 32-bit field of record n, written or still in the buffer.
void ustawpole(std::int32_t n, int off, std::int32_t v) {
  unsigned char b[4];
  const std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  if (n >= linki.buforod) {
    std::memcpy(linki.bufor.data() + static_cast<std::size_t>(n - linki.buforod) * kRekord + off, b, 4);
    return;
  }
  if (pwrite(fileno(Bazafile), b, 4, static_cast<off_t>(n) * kRekord + off) != 4) bladzapisu = 1;
}

// Writes the new record at pointfree.
void dopisz() {
  if (linki.bufor.size() >= kBufor * kRekord) wypiszbufor();
  const std::size_t k = linki.bufor.size();
  linki.bufor.resize(k + kRekord);
  kodujrekord(rekord, linki.bufor.data() + k);
  ++pointfree;
}

// The identity of a key run: the key as its head holds it, and its shape.
// A key of 22 characters fills its field, so its zero byte gives way to
// the description: such a head answers no line unless the description is
// empty. False when the text has no zero byte within the key and its
// terminator, and so names no run.
bool kluczrunu(const char* tekst, int typ, std::string& k) {
  const void* zero = std::memchr(tekst, '\0', kPoleKey + 1);
  if (zero == nullptr) return false;
  k.assign(tekst, static_cast<const char*>(zero));
  k += static_cast<char>(typ == 1 ? 1 : 2);
  return true;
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
  std::string k;
  if (kluczrunu(wiersz.key, typ1 == 1 ? 1 : 2, k)) {
    const auto r = linki.runy.find(k);
    if (r != linki.runy.end()) {
      // A record joins its run only right after the run's last record;
      // anywhere else it would be written where no walk reaches it.
      if (r->second != pointfree - 1) {
        pisz("\nWiersz %d: klucz %s nie stoi przy swoich wierszach - pomijam\n", Nrlinii, wiersz.key);
        return;
      }
      ustawpole(r->second, kOffMore, 1);
      r->second = pointfree;
      rekordini();
      wpiszopis();
      dopisz();
      return;
    }
  }
  // A new run head, at the end of its slot's chain.
  if (linki.ogon[h] != -1) ustawpole(linki.ogon[h], kOffNextkey, pointfree);
  rekordini();
  rekord.first = 1;
  wpiszopis();
  if (linki.ogon[h] == -1) hashtable[h] = pointfree;
  linki.ogon[h] = pointfree;
  if (kluczrunu(rekord.tekst, rekord.typ, k)) linki.runy.emplace(std::move(k), pointfree);
  dopisz();
}

void budowa() {
  rekordini();
  for (std::int32_t& slot : hashtable) slot = -1;
  pointfree = 0;
  Nrlinii = 0;
  bladzapisu = 0;
  linki.ogon.assign(kSloty, -1);
  linki.runy.clear();
  linki.bufor.clear();
  linki.buforod = 0;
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
  wypiszbufor();
  linki.runy = {};
  // Records that did not reach the file leave a base that the analysis
  // cannot trust: the build says so rather than end as if all was well.
  if (bladzapisu) pisz("\nBłąd zapisu zbioru %s - baza niepełna\n", gdziebaza);
}

void doslownika() {
  // The description up to its first blank, "(" or "!" after the first
  // character, cut to what opis holds.
  const char* d = wiersz.desc;
  const int cap = sizeof wiersz.desc;
  int n = 0;
  if (d[0] != '\0') {
    opis[n++] = d[0];
    for (int j = 1; j < cap && n < kOpis - 1; ++j) {
      const char c = d[j];
      if (c == '\0' || c == ' ' || c == '(' || c == '!') break;
      opis[n++] = c;
    }
  }
  opis[n] = '\0';

  if (FORM[0] != '\0' && rekord.typ == 1) {
    const bool wlasne = wiersz.lemma[0] == '\0' || wiersz.lemma[0] == '*';
    dosl(wlasne ? FORM : fhaslowa, opis);
  }
  if (slowfree >= kTablica) {
    mergesl();
    if (!changeslow()) bezslow = 1;
  }
}

}  // namespace kep
