// The segmentation search: a form is cut, in a fixed order, into a prefix
// and an ending; one of eleven markers ("(", "V", "", "-", ".", "C", ".V",
// "-V", ".C", "-C", "-.") is put before the ending to make a search key, and
// each key is walked by the record matching.
#include <cstring>

#include "analysis/analysis.h"
#include "common/text.h"

namespace kep {

namespace {

constexpr std::size_t kKlucz = 22;  // characters of a search key

// The key of marker at n of form, L characters long, into a.klucz; the
// marker, the prefix and the emptied headword follow when the walk meets
// the key's run (ustawklucz): most keys are in no run.
void klucz(Analiza& a, const char* form, std::size_t L, const char* marker, int n) {
  std::size_t p = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (p > L) p = L;
  std::size_t k = 0;
  for (; marker[k] != '\0' && k < kKlucz; ++k) a.klucz[k] = marker[k];
  for (std::size_t i = p; i < L && k < kKlucz; ++i) a.klucz[k++] = form[i];
  a.dlklucza = static_cast<int>(k);
  std::memset(a.klucz + k, 0, sizeof a.klucz - k);
  a.czekaznaki = marker;
  a.czekaforma = form;
  a.czekaprzedr = p;
}

// One try: the key of marker at n, walked unless a walk already succeeded.
void proba(Analiza& a, const char* form, std::size_t L, const char* desc, const char* marker, int n) {
  if (a.JEST != 0) return;
  klucz(a, form, L, marker, n);
  a.JEST = szukajw(a, form, desc);
}

}  // namespace

int jestsamo(int c) { return samogloska(c) ? 1 : c; }

void formtowiersz(Analiza& a, const char* form, const char* marker, int n) {
  klucz(a, form, dlugosc(form, kForma - 1), marker, n);
  ustawklucz(a);
}

void ustawklucz(Analiza& a) {
  if (a.czekaznaki == nullptr) return;
  a.fhaslowa[0] = '\0';
  std::size_t m = 0;
  for (; a.czekaznaki[m] != '\0' && m + 1 < sizeof a.znaki; ++m) a.znaki[m] = a.czekaznaki[m];
  a.znaki[m] = '\0';
  a.dlugznak = static_cast<int>(m);
  std::memcpy(a.przedr, a.czekaforma, a.czekaprzedr);
  a.przedr[a.czekaprzedr] = '\0';
  a.przedrslownik = -1;
  a.czekaznaki = nullptr;
  a.czekaforma = nullptr;
}

int analizuj(Analiza& a, const char* form, const char* desc) {
  if (a.poziom < 0) {
    a.zagniezdzenia = 0;
    a.odczyty = 0;
  }
  a.JEST = 0;
  const int L = static_cast<int>(dlugosc(form, kForma - 1));
  // An empty form has neither a first letter nor an ending: no key is
  // tried and nothing is found.
  if (L == 0) return a.JEST;
  auto samo = [form](int i) { return jestsamo(static_cast<unsigned char>(form[i])) == 1; };

  proba(a, form, static_cast<std::size_t>(L), desc, "(", 0);
  proba(a, form, static_cast<std::size_t>(L), desc, "V", 0);
  proba(a, form, static_cast<std::size_t>(L), desc, "", 0);
  proba(a, form, static_cast<std::size_t>(L), desc, "-", 1);
  proba(a, form, static_cast<std::size_t>(L), desc, ".", 1);
  proba(a, form, static_cast<std::size_t>(L), desc, samo(0) ? "V" : "C", 1);
  for (int i = 2; i <= L && a.JEST == 0; ++i) {
    proba(a, form, static_cast<std::size_t>(L), desc, "", i - 1);
    if (i > 2) {
      proba(a, form, static_cast<std::size_t>(L), desc, "-", i - 1);
      proba(a, form, static_cast<std::size_t>(L), desc, ".", i - 1);
    }
    if (samo(i - 1)) {
      proba(a, form, static_cast<std::size_t>(L), desc, "V", i);
      proba(a, form, static_cast<std::size_t>(L), desc, ".V", i);
      proba(a, form, static_cast<std::size_t>(L), desc, "-V", i);
    } else {
      proba(a, form, static_cast<std::size_t>(L), desc, "C", i);
      proba(a, form, static_cast<std::size_t>(L), desc, ".C", i);
      proba(a, form, static_cast<std::size_t>(L), desc, "-C", i);
    }
    proba(a, form, static_cast<std::size_t>(L), desc, "-.", i);
  }
  return a.JEST;
}

}  // namespace kep
