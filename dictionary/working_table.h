// The dictionary's working table: new (headword, description) pairs held in
// memory as a chain ordered by stringcmp, merged into the dictionary file in
// one pass when the analyser menu is left or a base build ends. The
// dictionary's writer (dictionary/dictionary_file.h) owns it.
//
// Byte contents of a filled slot:
//   haslo  headword, NUL, blanks up to byte 30, zeros in bytes 31..46
//   desc   description, NUL, blanks up to byte 7; later bytes untouched
// e.g. (kot, s2):
//   haslo  6b 6f 74 00 20 x 27 00 x 16      "kot", NUL, 27 blanks, 16 zeros
//   desc   73 32 00 20 20 20 20 20 ..       "s2", NUL, 5 blanks, then as before
//
// Every pair in the table can be written as one dictionary record
// (headword ' ' description NUL, 47 bytes at most) and split back unchanged:
// neither text holds a blank and the description has at most 21 characters,
// the most a looked-up description can hold.
#pragma once

#include <cstdint>

namespace kep {

constexpr int kTablica = 2048;  // slots of the working table

struct Haslo {
  char haslo[47];  // headword
  char desc[25];
  std::int32_t next;  // next slot in order, -1 for the last
  std::int32_t prev;  // previous slot in order, -1 for the first
};

class TablicaRobocza {
 public:
  enum class Wynik {
    jest,       // the pair was there already
    dodane,     // added in order
    pelna,      // not there, and every slot is in use: nothing changed
    niemiesci,  // no dictionary record holds the pair: refused
  };

  Wynik dodaj(const char* haslo, const char* desc);
  // Empties the table; slot contents stay.
  void wyczysc() {
    zajete_ = 0;
    poczatek_ = 0;
  }

  // The walk of the chain in order: its first slot, or -1 when the table is
  // empty; then the slot after e, or -1 after the last. A link that leaves
  // the slots in use ends the walk.
  std::int32_t pierwszy() const;
  std::int32_t nastepny(std::int32_t e) const;
  // True when the table holds the pair (haslo, desc).
  bool zawiera(const char* haslo, const char* desc) const;

  std::int32_t zajete() const { return zajete_; }      // slots in use; the next entry goes to this slot
  std::int32_t poczatek() const { return poczatek_; }  // slot of the first entry, meaningful while zajete() > 0
  const Haslo& operator[](std::int32_t i) const { return sloty_[i]; }
  Haslo& operator[](std::int32_t i) { return sloty_[i]; }

 private:
  Haslo sloty_[kTablica] = {};
  std::int32_t zajete_ = 0;
  std::int32_t poczatek_ = 0;
};

}  // namespace kep
