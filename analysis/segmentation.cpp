#include "analysis/segmentation.h"

#include <cstring>

#include "analysis/matching.h"
#include "analysis/special_endings.h"
#include "base/source_reader.h"
#include "common/state.h"
#include "common/text.h"

namespace kep {

char znaki[31];
int dlugznak;
char przedr[31];
int JEST;

namespace {

constexpr std::size_t kKlucz = 22;  // characters of a search key

// One try: the key of marker at n, walked unless a walk already succeeded.
void proba(const char* form, const char* desc, const char* marker, int n) {
  if (JEST != 0) return;
  formtowiersz(form, marker, n);
  JEST = szukajw(form, desc);
}

}  // namespace

int jestsamo(int c) { return samogloska(c) ? 1 : c; }

void formtowiersz(const char* form, const char* marker, int n) {
  znaki[0] = '\0';
  fhaslowa[0] = '\0';
  przedr[0] = '\0';
  strcopy(marker, znaki);
  dlugznak = static_cast<int>(std::strlen(znaki));
  const std::size_t L = dlugosc(form, kForma - 1);
  std::size_t p = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (p > L) p = L;
  std::memcpy(przedr, form, p);
  przedr[p] = '\0';
  std::size_t k = 0;
  for (; znaki[k] != '\0' && k < kKlucz; ++k) wiersz.key[k] = znaki[k];
  for (std::size_t i = p; i < L && k < kKlucz; ++i) wiersz.key[k++] = form[i];
  wiersz.key[k] = '\0';
}

int analizuj(const char* form, const char* desc) {
  if (poziom < 0) nowaanaliza();
  JEST = 0;
  const int L = static_cast<int>(dlugosc(form, kForma - 1));
  // An empty form has neither a first letter nor an ending: no key is
  // tried and nothing is found.
  if (L == 0) return JEST;
  auto samo = [form](int i) { return jestsamo(static_cast<unsigned char>(form[i])) == 1; };

  proba(form, desc, "(", 0);
  proba(form, desc, "V", 0);
  proba(form, desc, "", 0);
  proba(form, desc, "-", 1);
  proba(form, desc, ".", 1);
  proba(form, desc, samo(0) ? "V" : "C", 1);
  for (int i = 2; i <= L && JEST == 0; ++i) {
    proba(form, desc, "", i - 1);
    if (i > 2) {
      proba(form, desc, "-", i - 1);
      proba(form, desc, ".", i - 1);
    }
    if (samo(i - 1)) {
      proba(form, desc, "V", i);
      proba(form, desc, ".V", i);
      proba(form, desc, "-V", i);
    } else {
      proba(form, desc, "C", i);
      proba(form, desc, ".C", i);
      proba(form, desc, "-C", i);
    }
    proba(form, desc, "-.", i);
  }
  return JEST;
}

}  // namespace kep
