// Fuzz target: the word reader with the whole file analysis of a text over
// the small fixed base, as a batch run makes it. The first byte chooses the
// switches (special endings, proposals, filter) and whether the dictionary
// is there; the rest is the text.
//
// After the analysis: every unrecognised word has its line in the
// unrecognised-forms file, and the counts agree with each other.
#include <algorithm>
#include <cstdint>

#include "base/record_store.h"
#include "common/state.h"
#include "dictionary/dictionary_file.h"
#include "fuzz/fuzz_support.h"
#include "shell/file_analysis.h"
#include "shell/startup.h"

using namespace kep;
using namespace kep::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  const std::string t = "Kota i psa[=] widzę.%komentarz\nkotka KOTY najkota żaba[1] byłem\r\nzrobiłbym "
                        "kotażeś [+]kotaliby\n";
  ziarna({{"ziarno-0", std::string(1, '\0') + t}, {"ziarno-spec", "\x01" + t},
          {"ziarno-propozycje", "\x07" + t}, {"ziarno-bez-slownika", "\x0b" + t}});
  polozbaze();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  swiezo();
  const std::uint8_t opcje = data[0];
  if (opcje & 8)
    usun(wbazie("slow98.kep"));
  else
    zapisz(wbazie("slow98.kep"), stalabaza().slownik);
  zapisz(katalog() + "dane.kep", data + 1, size - 1);
  usun(katalog() + "wyniki.kep");
  usun(katalog() + "brak$$$.kep");

  Sygnaly sygnaly;
  batch = 1;
  plikwsadowy = "dane.kep";
  indeksbazy();
  if (!inizbiory()) blad("the fixed base does not open");
  slowstart1();
  sspec = opcje & 1;
  tylkowlasne = opcje & 2 ? 0 : 1;
  filtrowac = (opcje >> 2) & 1;
  analizapliku();
  sprzatnij();

  const std::string brak = wczytajplik(katalog() + "brak$$$.kep");
  const long linie = static_cast<long>(std::count(brak.begin(), brak.end(), '\n'));
  if (linie != ilezlych) blad("unrecognised forms file of " + std::to_string(linie) + " lines for " + std::to_string(ilezlych));
  if (ilezlych + ilewlasnych > ileform) blad("counts that do not add up");
  return 0;
}
