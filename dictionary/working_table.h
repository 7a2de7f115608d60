// The dictionary's working table: new (headword, description) pairs held in
// memory as a chain ordered by stringcmp, merged into the dictionary file in
// one pass when the analyser menu is left or a base build ends.
//
// Byte contents of a filled slot, which the merge relies on:
//   lemma  headword, NUL, blanks up to byte 30, zeros in bytes 31..46
//   desc   description, NUL, blanks up to byte 7; later bytes untouched
#pragma once

#include <cstdint>

namespace kep {

constexpr int kTablica = 2048;  // slots of the working table

struct Haslo {
  char lemma[47];
  char desc[25];
  std::int32_t next;  // next slot in order, -1 for the last
  std::int32_t prev;  // previous slot in order, -1 for the first
};

extern Haslo slowtable[kTablica];  // the working table, zero-filled at start
extern std::int32_t slowfree;      // slots in use; the next entry goes to slot slowfree
extern std::int32_t begchain;      // slot of the first entry, meaningful while slowfree > 0

// Adds the pair in order unless it is present. Returns 1 when the pair is in
// the table afterwards, 0 when it was refused (the table is full, or the pair
// cannot be stored as a dictionary record).
int dosl(const char* lemma, const char* desc);
// From the builder: the pair of the current example form (FORM, fhaslowa,
// wiersz, rekord.typ); merges and rotates when the table is full.
void doslownika();
// Empties the table.
void cleanslow();

}  // namespace kep
