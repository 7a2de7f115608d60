#include "dictionary/working_table.h"

#include <cstring>

#include "common/sizes.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"

namespace kep {

namespace {

constexpr int kLemma = sizeof Haslo::haslo;
constexpr int kDesc = sizeof Haslo::desc;
constexpr int kLemmaBlanks = 31;  // bytes 0..30 of haslo are blanks before the copy
constexpr int kDescBlanks = 8;    // bytes 0..7 of desc likewise

// 1 when the pair can be written as one dictionary record and read back as
// the same pair: headword ' ' description NUL within the record, no blank in
// either text, and a description a lookup can hold.
int miesci(const char* haslo, int lh, const char* desc, int ld) {
  if (lh + 1 + ld + 1 > kSlowRekord) return 0;
  if (ld > kOpis - 1) return 0;
  if (std::memchr(haslo, ' ', lh) != nullptr || std::memchr(desc, ' ', ld) != nullptr) return 0;
  return 1;
}

}  // namespace

std::int32_t TablicaRobocza::pierwszy() const {
  if (zajete_ <= 0 || poczatek_ < 0 || poczatek_ >= zajete_ || poczatek_ >= kTablica) return -1;
  return poczatek_;
}

std::int32_t TablicaRobocza::nastepny(std::int32_t e) const {
  const std::int32_t n = sloty_[e].next;
  if (n < 0 || n >= zajete_ || n >= kTablica) return -1;
  return n;
}

TablicaRobocza::Wynik TablicaRobocza::dodaj(const char* haslo, const char* desc) {
  const int lh = static_cast<int>(dlugosc(haslo, kLemma));
  const int ld = static_cast<int>(dlugosc(desc, kDesc));
  if (!miesci(haslo, lh, desc, ld)) return Wynik::niemiesci;

  // Find the entry the pair goes before (-1: after the last one, ostatni).
  std::int32_t przed = -1;
  std::int32_t ostatni = -1;
  for (std::int32_t e = pierwszy(); e >= 0; e = nastepny(e)) {
    const int h = stringcmp(haslo, sloty_[e].haslo);
    const int d = stringcmp(desc, sloty_[e].desc);
    if (h == 0 && d == 0) return Wynik::jest;
    if (h < 0 || (h == 0 && d < 0)) {
      przed = e;
      break;
    }
    ostatni = e;
  }
  if (zajete_ >= kTablica) return Wynik::pelna;

  const std::int32_t n = zajete_;
  Haslo& nowe = sloty_[n];
  if (zajete_ == 0 || (przed < 0 && ostatni < 0)) {
    nowe.next = -1;
    nowe.prev = -1;
    poczatek_ = n;
  } else if (przed >= 0) {
    Haslo& e = sloty_[przed];
    nowe.next = przed;
    nowe.prev = e.prev;
    if (e.prev >= 0)
      sloty_[e.prev].next = n;
    else
      poczatek_ = n;
    e.prev = n;
  } else {
    sloty_[ostatni].next = n;
    nowe.prev = ostatni;
    nowe.next = -1;
  }
  std::memset(nowe.haslo, ' ', kLemmaBlanks);
  std::memset(nowe.desc, ' ', kDescBlanks);
  std::memcpy(nowe.haslo, haslo, lh + 1);
  std::memcpy(nowe.desc, desc, ld + 1);
  ++zajete_;
  return Wynik::dodane;
}

bool TablicaRobocza::zawiera(const char* haslo, const char* desc) const {
  for (std::int32_t e = pierwszy(); e >= 0; e = nastepny(e))
    if (stringcmp(sloty_[e].haslo, haslo) == 0 && stringcmp(sloty_[e].desc, desc) == 0) return true;
  return false;
}

}  // namespace kep
