#include "dictionary/working_table.h"

#include <cstring>

#include "common/console.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"

namespace kep {

Haslo slowtable[kTablica];
std::int32_t slowfree;
std::int32_t begchain;

namespace {

constexpr int kLemma = sizeof slowtable[0].lemma;
constexpr int kDesc = sizeof slowtable[0].desc;
constexpr int kLemmaBlanks = 31;  // bytes 0..30 of lemma are blanks before the copy
constexpr int kDescBlanks = 8;    // bytes 0..7 of desc likewise

// 1 when the pair can be written as one dictionary record and read back as
// the same pair: headword ' ' description NUL within the record, no blank in
// either text, and a description a lookup can hold.
int miesci(const char* lemma, int lh, const char* desc, int ld) {
  if (lh + 1 + ld + 1 > kSlowRekord) return 0;
  if (ld > kOpis - 1) return 0;
  if (std::memchr(lemma, ' ', lh) != nullptr || std::memchr(desc, ' ', ld) != nullptr) return 0;
  return 1;
}

// The table is full: merge it into the dictionary now, as leaving the
// analyser menu would, and reopen the new dictionary for lookups, so that
// the next pair finds an empty table and every earlier one is found in the
// file. 0 when the rotation fails (the table then stays as it is).
int wczesniej() {
  if (!changeslow()) return 0;
  flushslow();
  otworzslow();
  return 1;
}

}  // namespace

std::int32_t pierwszy() {
  if (slowfree <= 0 || begchain < 0 || begchain >= slowfree || begchain >= kTablica) return -1;
  return begchain;
}

std::int32_t nastepny(std::int32_t e) {
  const std::int32_t n = slowtable[e].next;
  if (n < 0 || n >= slowfree || n >= kTablica) return -1;
  return n;
}

int dosl(const char* lemma, const char* desc) {
  const int lh = static_cast<int>(dlugosc(lemma, kLemma));
  const int ld = static_cast<int>(dlugosc(desc, kDesc));
  if (!miesci(lemma, lh, desc, ld)) {
    pisz("\nHasło %.*s %.*s nie mieści się w słowniku - pomijam\n", lh, lemma, ld, desc);
    return 0;
  }

  // Find the entry the pair goes before (-1: after the last one, ostatni).
  std::int32_t przed = -1;
  std::int32_t ostatni = -1;
  for (std::int32_t e = pierwszy(); e >= 0; e = nastepny(e)) {
    const int h = stringcmp(lemma, slowtable[e].lemma);
    const int d = stringcmp(desc, slowtable[e].desc);
    if (h == 0 && d == 0) return 1;
    if (h < 0 || (h == 0 && d < 0)) {
      przed = e;
      break;
    }
    ostatni = e;
  }
  if (slowfree >= kTablica) {
    if (!wczesniej() || slowfree >= kTablica) return 0;
    przed = -1;
    ostatni = -1;
  }

  const std::int32_t n = slowfree;
  Haslo& nowe = slowtable[n];
  if (slowfree == 0 || (przed < 0 && ostatni < 0)) {
    nowe.next = -1;
    nowe.prev = -1;
    begchain = n;
  } else if (przed >= 0) {
    Haslo& e = slowtable[przed];
    nowe.next = przed;
    nowe.prev = e.prev;
    if (e.prev >= 0)
      slowtable[e.prev].next = n;
    else
      begchain = n;
    e.prev = n;
  } else {
    slowtable[ostatni].next = n;
    nowe.prev = ostatni;
    nowe.next = -1;
  }
  std::memset(nowe.lemma, ' ', kLemmaBlanks);
  std::memset(nowe.desc, ' ', kDescBlanks);
  std::memcpy(nowe.lemma, lemma, lh + 1);
  std::memcpy(nowe.desc, desc, ld + 1);
  ++slowfree;
  return 1;
}


void cleanslow() {
  slowfree = 0;
  begchain = 0;
}

int wtablicy(const char* lemma, const char* desc) {
  for (std::int32_t e = pierwszy(); e >= 0; e = nastepny(e))
    if (stringcmp(slowtable[e].lemma, lemma) == 0 && stringcmp(slowtable[e].desc, desc) == 0) return 1;
  return 0;
}

}  // namespace kep
