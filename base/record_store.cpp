/*
 * Converts base records between memory and their fixed file bytes, and the hash index between an
 * array of slots and decimal text. A key's slot comes from hash, and the array entry there gives
 * the first head of the chain to follow. Writing goes through tekshash, which builds the whole
 * text before zapiszhash hands it to the stream; czytajhash takes the numbers back one at a time
 * and checks each against the record count.
 */
#include "base/record_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/bytes.h"
#include "common/text.h"

namespace kep {

namespace {

// The record's signed fields, in two's complement.
void zapisz32(unsigned char* p, std::int32_t v) { put32(p, static_cast<std::uint32_t>(v)); }
std::int32_t czytaj32(const unsigned char* p) { return static_cast<std::int32_t>(get32(p)); }

// Reads one decimal number as "\n%ld" does: white space skipped, an optional
// sign, digits. Returns 0 when no number stands there or it does not fit.
int czytajliczbe(std::FILE* f, long* wynik) {
  int c;
  do c = std::getc(f);
  while (c != EOF && std::isspace(c));
  bool minus = false;
  if (c == '-' || c == '+') {
    minus = c == '-';
    c = std::getc(f);
  }
  if (c == EOF || !std::isdigit(c)) return 0;
  long v = 0;
  for (; c != EOF && std::isdigit(c); c = std::getc(f)) {
    // Tests before multiplying, so v never passes 2147483647: after 214748364 a digit 7 is
    // accepted and an 8 refused. The sign is applied later, so -2147483648 is refused too.
    if (v > (2147483647L - (c - '0')) / 10) return 0;
    v = v * 10 + (c - '0');
  }
  // The character that ended the number goes back, since it may be the sign of the next one: "5-1"
  // reads as 5, then -1.
  if (c != EOF) std::ungetc(c, f);
  *wynik = minus ? -v : v;
  return 1;
}

}  // namespace

void kodujrekord(const Rekord& r, unsigned char* b) {
  zapisz32(b + 0, r.first);
  zapisz32(b + 4, r.special);
  zapisz32(b + 8, r.typ);
  zapisz32(b + 12, r.nextkey);
  zapisz32(b + 16, r.more);
  zapisz32(b + 20, r.spare);
  // One copy takes all four texts, so a text running on into the next field keeps its bytes.
  std::memcpy(b + kOffKey, r.tekst, kTekst);
}

void dekodujrekord(const unsigned char* b, Rekord& r) {
  r.first = czytaj32(b + 0);
  r.special = czytaj32(b + 4);
  r.typ = czytaj32(b + 8);
  r.nextkey = czytaj32(b + 12);
  r.more = czytaj32(b + 16);
  r.spare = czytaj32(b + 20);
  std::memcpy(r.tekst, b + kOffKey, kTekst);
  // A damaged file may hold text there; the record's texts must still end
  // inside the record.
  r.tekst[kTekst - 2] = '\0';
  r.tekst[kTekst - 1] = '\0';
}

void rekordini(Rekord& r) {
  r.first = 0;
  r.special = 0;
  r.nextkey = 0;
  r.more = 0;
  r.spare = 0;
  std::memset(r.tekst, ' ', kTekst - 2);
}

int hash(const char* s) {
  std::uint32_t h = 0;
  if (s[0] != '\0') {
    // For ".ami" the steps give 46, 273 and 2277, so the slot is 2278. Empty and one-character
    // keys leave h at 0 and share slot 1. The unsigned cast keeps letters above 127 from being
    // sign-extended.
    for (int i = 0; s[i + 1] != '\0'; ++i) h = (h << 3) ^ static_cast<unsigned char>(s[i]);
  }
  return static_cast<int>(h % kModul) + 1;
}

std::string tekshash(const std::int32_t* tablica) {
  std::string t;
  t.reserve(static_cast<std::size_t>(kSloty) * 7);
  char liczba[16];
  for (int i = 0; i <= kSloty; ++i) {
    const int n = std::snprintf(liczba, sizeof liczba, "\n%ld", i < kSloty ? static_cast<long>(tablica[i]) : 0L);
    t.append(liczba, static_cast<std::size_t>(n));
  }
  return t;
}

Status zapiszhash(std::FILE* f, const std::int32_t* tablica, const char* nazwa) {
  int blad = 0;
  const std::string t = tekshash(tablica);
  if (std::fwrite(t.data(), 1, t.size(), f) != t.size()) blad = errno;
  // fwrite may only have filled the buffer, so a full disk can first show here; the errno of an
  // earlier failure is kept.
  if (std::fflush(f) != 0 && blad == 0) blad = errno;
  if (blad != 0 || std::ferror(f)) return niepelna(nazwa, blad);
  return {};
}

Status niepelna(const char* nazwa, int blad) {
  return Status(Kod::io_error, formatuj("\nBłąd zapisu zbioru %s - baza niepełna\n", nazwa), blad);
}

int czytajhash(std::FILE* f, long nrec, std::int32_t (&hash)[kSloty]) {
  for (int i = 0; i < kSloty; ++i) {
    long v;
    if (!czytajliczbe(f, &v)) return 0;
    // With nrec 0 only -1 passes.
    if (v < -1 || v >= nrec) return 0;
    hash[i] = static_cast<std::int32_t>(v);
  }
  return 1;
}

}  // namespace kep
