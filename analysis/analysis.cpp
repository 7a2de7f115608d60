/*
 * Runs one word through its candidate forms: kandydaci fills formy and empties wynik, then
 * analizujkandydatow goes from the highest index down to 0, copying each candidate into FORM for
 * analizujkandydata, and the interpretations of all candidates collect in the same wynik.
 */
#include "analysis/analysis.h"

#include <cstring>

#include "base/resident_base.h"
#include "common/text.h"

namespace kep {

void kandydaci(Analiza& a, const char* word) {
  strcopy(word, a.formy[0].form);
  a.formy[0].split[0] = '\0';
  a.jestform = 1;
  a.ilewyn = 0;
  if (a.sspec == 1) sprawdzspec(a.formy, a.jestform);
}

void analizujkandydata(Analiza& a) {
  a.poziom = -1;
  a.mozenaj = 0;
  a.NAJFORM[0] = '\0';
  if (std::strncmp(a.FORM, "naj", 3) == 0) {
    a.mozenaj = 1;
    strcopy(a.FORM + 3, a.NAJFORM);
  }
  a.OPIS[0] = '\0';
  a.wynanalizy = 0;
  if (a.mozenaj == 1 && a.najcala == 1) {
    const int od = a.ilewyn;
    a.wynanalizy = analizuj(a, a.FORM, a.OPIS);
    for (int i = od; i < a.ilewyn; ++i)
      if (a.wynik[static_cast<std::size_t>(i)].mark == '+') return;
    const int naj = a.ilewyn;
    // A nonzero result means a proposal was accepted, so no second try follows; the loop below
    // marks just the entries that the NAJFORM try added.
    if (a.wynanalizy == 0) a.wynanalizy = analizuj(a, a.NAJFORM, a.OPIS);
    for (int i = naj; i < a.ilewyn; ++i) a.wynik[static_cast<std::size_t>(i)].naj = true;
    return;
  }
  if (a.mozenaj == 1) a.wynanalizy = analizuj(a, a.NAJFORM, a.OPIS);
  if (a.wynanalizy == 0) a.wynanalizy = analizuj(a, a.FORM, a.OPIS);
}

void analizujkandydatow(Analiza& a) {
  a.baza->przeanalizowane();
  a.ilewyn = 0;
  for (a.ktora = a.jestform - 1; a.ktora >= 0; --a.ktora) {
    strcopy(a.formy[a.ktora].form, a.FORM);
    analizujkandydata(a);
  }
}

}  // namespace kep
