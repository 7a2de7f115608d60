// The dictionary as the analysis reads it: the records of "slow98.kep"
// mapped into memory once, with a hash of their (headword, description)
// pairs, so that a pair the file does not hold costs one probe. The hash
// and filters are built when it is opened, or taken from the base's index
// file "slow98.idx" (common/index_file.h) when that was made from this very
// dictionary. Only read after it is opened: any number of analyses
// (threads) share one.
//
// A pair the file holds is then confirmed by the same bisection as the
// lookup on the file (see dictionary_file.h): the collation is not a total
// order over every byte (Polish letters, capitals and digits form cycles),
// so in a file sorted only pairwise the bisection can miss a pair that is
// there, and it decides which of two equal records gives the additions.
//
// The sections of the index file (kind 2), all integers little-endian:
//
//   SECTION  SIZE  CONTENT
//         0   8*t  the table of t entries: the pair's hash (its low 32
//                  bits), the record's number from 1 (0: an empty entry);
//                  a pair's entries are those up to the first empty one
//                  from entry (hash * t) >> 32 on, the last followed by the
//                  first
//         1   8*f  the filter of the pairs' hashes (common/filter.h)
//         2   8*g  the filter of the headwords' beginnings
//
// The hashes are those of the functions in resident_dictionary.cpp. A
// record an entry names is read and compared before it confirms a pair; a
// walk of the table reads at most t entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/filter.h"
#include "common/index_file.h"
#include "common/mapped_file.h"
#include "dictionary/dictionary_file.h"

namespace kep {

class Slownik {
 public:
  Slownik() = default;
  ~Slownik();
  Slownik(const Slownik&) = delete;
  Slownik& operator=(const Slownik&) = delete;

  // Maps the whole records of the dictionary open on fd, with the hash and
  // filters of the index file open on indeks when that was made from it
  // (-1: none; else they are built). False when it cannot be mapped; then
  // it holds no record.
  bool otworz(int fd, int indeks = -1);
  // The same over bytes held in memory (tests, fuzzing).
  void otworz(std::vector<unsigned char> bajty);
  void zamknij();

  std::int32_t ile() const { return ile_; }
  // True when the hash and filters were taken from an index file.
  bool zpliku() const { return indeks_.zpliku(); }
  // The index file of the dictionary opened from the file open on fd, whose
  // hash and filters it built: its bytes in indeks(). False when they were
  // taken from a file or fd cannot be described.
  bool podpisz(int fd);
  const Indeks& indeks() const { return indeks_; }
  // 1 when the file confirms (haslo, opis); dodatki then holds the
  // additions of the confirming record, else it is left as it was.
  int jest(const char* haslo, const char* opis, char (&dodatki)[kSlowDodatki]) const;
  // False when no headword of the file begins with the text p (at most 30
  // characters): then no pair whose headword begins so is confirmed. True
  // may be wrong (a filter), so it only spares lookups.
  bool przedrostek(const char* p) const;

 private:
  static constexpr std::size_t kWpis = 8;  // bytes of a table entry
  void zaladowany(int fd, int indeks);
  bool wczytajindeks(int fd, int indeks);
  void zbuduj();
  std::uint64_t sumarekordow() const;
  const char* rekord(std::int32_t n) const { return bajty_ + static_cast<std::size_t>(n - 1) * kSlowRekord; }

  Mapa mapa_;
  const char* bajty_ = nullptr;
  std::int32_t ile_ = 0;
  Indeks indeks_;  // the hash and filters, in their file's format
  const unsigned char* wpisy_ = nullptr;
  std::size_t tablica_ = 0;  // entries
  Filtr filtr_;  // the pairs of the table
  Filtr poczatki_;  // the beginnings of the headwords, up to 30 characters
};

}  // namespace kep
