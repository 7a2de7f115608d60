// The record file "baza.kep" and its hash index "baza.hsh".
//
// Record file: a plain sequence of fixed 112-byte records, no header;
// record n occupies bytes n*112 .. n*112+111. Integers are 32-bit signed
// little-endian; text is ISO-8859-2.
//
//   OFFSET  SIZE  FIELD    CONTENT
//        0     4  first    1 on the head of a key run, else 0
//        4     4  special  0
//        8     4  typ      1 final record, 2 derivation record
//       12     4  nextkey  next run head of the hash chain; 0 = none
//       16     4  more     1 when record n+1 continues this key run
//       20     4  spare    0
//       24    22  key      search key: marker and ending
//       46    22  desc     description
//       68    21  lemma    headword pattern
//       89    23  sub      derivations: description required of the rest;
//                          bytes 110 and 111 of the record are always zero
//
// Text fields hold blanks (0x20) after rekordini; a text is written as its
// characters and one zero byte, in the order key, desc, lemma, sub, so the
// zero byte of a text that fills its field falls on the next field's first
// byte and is overwritten by that field. Record 0 of ".ami" / "D1" / ".a"
// (a final record heading its run):
//
//   01 00 00 00  00 00 00 00  01 00 00 00  00 00 00 00   first special typ nextkey
//   00 00 00 00  00 00 00 00                              more spare
//   2e 61 6d 69 00 20 20 .. 20                            key ".ami", NUL, 17 blanks
//   44 31 00 20 .. 20                                     desc "D1", NUL, 19 blanks
//   2e 61 00 20 .. 20                                     lemma ".a", NUL, 18 blanks
//   20 x 21, 00 00                                        sub: 21 blanks, two zeros
//
// Hash file: text; for each of the 32679 slots in order "\n%ld" with the
// slot's value (-1 empty, else the record number of the chain's first run
// head), then one more "\n0". It begins with a newline and has none at its
// end: 32680 numbers, of which a reader takes the first 32679.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/status.h"

namespace kep {

constexpr int kPoleKey = 22;
constexpr int kPoleDesc = 22;
constexpr int kPoleLemma = 21;
constexpr int kPoleSub = 23;
constexpr int kOffKey = 6 * 4;  // first, special, typ, nextkey, more, spare
constexpr int kOffDesc = kOffKey + kPoleKey;
constexpr int kOffLemma = kOffDesc + kPoleDesc;
constexpr int kOffSub = kOffLemma + kPoleLemma;
constexpr int kRekord = kOffSub + kPoleSub;
constexpr int kTekst = kRekord - kOffKey;  // the four text fields together
static_assert(kOffDesc == 46 && kOffLemma == 68 && kOffSub == 89);
static_assert(kRekord == 112);

// One base record, in memory. The four text fields lie side by side in one
// array, as on disk, so that a text without a zero byte in its own field
// reads on into the next field; the last two bytes are always zero, so no
// text runs past the record.
struct Rekord {
  std::int32_t first;
  std::int32_t special;
  std::int32_t typ;
  std::int32_t nextkey;
  std::int32_t more;
  std::int32_t spare;
  char tekst[kTekst];

  char* key() { return tekst; }
  char* desc() { return tekst + (kOffDesc - kOffKey); }
  char* lemma() { return tekst + (kOffLemma - kOffKey); }
  char* sub() { return tekst + (kOffSub - kOffKey); }
  const char* key() const { return tekst; }
  const char* desc() const { return tekst + (kOffDesc - kOffKey); }
  const char* lemma() const { return tekst + (kOffLemma - kOffKey); }
  const char* sub() const { return tekst + (kOffSub - kOffKey); }
};

// Exact encoding of a record into its 112 file bytes and back.
void kodujrekord(const Rekord& r, unsigned char* bajty);
void dekodujrekord(const unsigned char* bajty, Rekord& r);

constexpr int kSloty = 32679;   // slots of the hash index
constexpr int kModul = 32678;   // hash values run from 1 to kModul

// Prepares r: the five counters 0, the text fields blanks; typ and the last
// two bytes of sub are left as they are.
void rekordini(Rekord& r);

// Slot of a key, 1 to 32678; the key's last character does not enter it.
int hash(const char* s);

// The hash-file text of the kSloty slots of tablica.
std::string tekshash(const std::int32_t* tablica);
// Writes the kSloty slots of tablica to f, the hash file named nazwa, in the
// hash-file format. A file that does not get all of it (a full disk) is an
// io_error, its message that of niepelna.
Status zapiszhash(std::FILE* f, const std::int32_t* tablica, const char* nazwa);
// The failure of a base file named nazwa that did not get all it should
// hold: io_error, "\nBłąd zapisu zbioru NAZWA - baza niepełna\n", with the
// errno of the failed call (0 when none said why).
Status niepelna(const char* nazwa, int blad);
// Reads the first 32679 numbers of a hash file into hash. Returns 1 when
// all of them were read and each is -1 or the number of one of the nrec
// records of the record file; 0 otherwise, hash then holding what was read
// up to the fault. (The base is opened for analysis by Silnik,
// analysis/engine.h.)
int czytajhash(std::FILE* f, long nrec, std::int32_t (&hash)[kSloty]);

}  // namespace kep
