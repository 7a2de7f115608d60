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

// One try: the key of marker at n, walked unless a walk already succeeded.
void proba(Analiza& a, const char* form, const char* desc, const char* marker, int n) {
  if (a.JEST != 0) return;
  formtowiersz(a, form, marker, n);
  a.JEST = szukajw(a, form, desc);
}

}  // namespace

int jestsamo(int c) { return samogloska(c) ? 1 : c; }

void formtowiersz(Analiza& a, const char* form, const char* marker, int n) {
  a.znaki[0] = '\0';
  a.fhaslowa[0] = '\0';
  a.przedr[0] = '\0';
  strcopy(marker, a.znaki);
  a.dlugznak = static_cast<int>(std::strlen(a.znaki));
  const std::size_t L = dlugosc(form, kForma - 1);
  std::size_t p = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (p > L) p = L;
  std::memcpy(a.przedr, form, p);
  a.przedr[p] = '\0';
  a.przedrslownik = -1;
  std::size_t k = 0;
  for (; a.znaki[k] != '\0' && k < kKlucz; ++k) a.klucz[k] = a.znaki[k];
  for (std::size_t i = p; i < L && k < kKlucz; ++i) a.klucz[k++] = form[i];
  a.klucz[k] = '\0';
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

  proba(a, form, desc, "(", 0);
  proba(a, form, desc, "V", 0);
  proba(a, form, desc, "", 0);
  proba(a, form, desc, "-", 1);
  proba(a, form, desc, ".", 1);
  proba(a, form, desc, samo(0) ? "V" : "C", 1);
  for (int i = 2; i <= L && a.JEST == 0; ++i) {
    proba(a, form, desc, "", i - 1);
    if (i > 2) {
      proba(a, form, desc, "-", i - 1);
      proba(a, form, desc, ".", i - 1);
    }
    if (samo(i - 1)) {
      proba(a, form, desc, "V", i);
      proba(a, form, desc, ".V", i);
      proba(a, form, desc, "-V", i);
    } else {
      proba(a, form, desc, "C", i);
      proba(a, form, desc, ".C", i);
      proba(a, form, desc, "-C", i);
    }
    proba(a, form, desc, "-.", i);
  }
  return a.JEST;
}

}  // namespace kep
