// The dictionary as the analysis reads it: the records of "slow98.kep"
// mapped into memory once, with a hash of their (headword, description)
// pairs, so that a pair the file does not hold costs one probe. Only read
// after it is opened: any number of analyses (threads) share one.
//
// A pair the file holds is then confirmed by the same bisection as the
// lookup on the file (see dictionary_file.h): the collation is not a total
// order over every byte (Polish letters, capitals and digits form cycles),
// so in a file sorted only pairwise the bisection can miss a pair that is
// there, and it decides which of two equal records gives the additions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/filter.h"
#include "common/mapped_file.h"
#include "dictionary/dictionary_file.h"

namespace kep {

class Slownik {
 public:
  Slownik() = default;
  ~Slownik();
  Slownik(const Slownik&) = delete;
  Slownik& operator=(const Slownik&) = delete;

  // Maps the whole records of the dictionary open on fd. False when it
  // cannot be mapped; then it holds no record.
  bool otworz(int fd);
  // The same over bytes held in memory (tests, fuzzing).
  void otworz(std::vector<unsigned char> bajty);
  void zamknij();

  std::int32_t ile() const { return ile_; }
  // 1 when the file confirms (haslo, opis); dodatki then holds the
  // additions of the confirming record, else it is left as it was.
  int jest(const char* haslo, const char* opis, char (&dodatki)[kSlowDodatki]) const;
  // False when no headword of the file begins with the text p (at most 30
  // characters): then no pair whose headword begins so is confirmed. True
  // may be wrong (a filter), so it only spares lookups.
  bool przedrostek(const char* p) const;

 private:
  struct Wpis {
    std::uint32_t skrot;
    std::int32_t rekord;  // record number from 1; 0 marks an empty entry
  };
  void zaladowany();
  const char* rekord(std::int32_t n) const { return bajty_ + static_cast<std::size_t>(n - 1) * kSlowRekord; }

  Mapa mapa_;
  const char* bajty_ = nullptr;
  std::int32_t ile_ = 0;
  std::vector<Wpis> wpisy_;
  Filtr filtr_;  // the pairs of wpisy_
  Filtr poczatki_;  // the beginnings of the headwords, up to 30 characters
  std::size_t maska_ = 0;
};

}  // namespace kep
