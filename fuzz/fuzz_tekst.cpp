// Fuzz target: the word reader with the whole file analysis of a text over
// the small fixed base, as a batch run makes it. The first byte chooses the
// switches (special endings, proposals, filter) and whether the dictionary
// is there; the rest is the text.
//
// After the analysis: every unrecognised word has its line in the
// unrecognised-forms file, the counts agree with each other, and the
// results file holds the whole text in its echo.
#include <algorithm>
#include <cstdint>

#include "base/record_store.h"
#include "shell/state.h"
#include "dictionary/dictionary_file.h"
#include "fuzz/fuzz_support.h"
#include "shell/file_analysis.h"
#include "shell/session.h"

using namespace kep;
using namespace kep::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  const std::string t = "Kota i psa[=] widzę.%komentarz\nkotka KOTY najkota żaba[1] byłem\r\nzrobiłbym "
                        "kotażeś [+]kotaliby\n";
  ziarna({{"ziarno-0", std::string(1, '\0') + t}, {"ziarno-koncowki", "\x01" + t},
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
  Sesja sesja;
  sesja.batch = 1;
  sesja.plikwsadowy = "dane.kep";
  // The base and the dictionary opened as the analyser menu opens them.
  if (!sesja.otworzbaze().ok()) blad("the fixed base does not open");
  slowstart1(sesja.zapis());
  sesja.sspec = opcje & 1;
  sesja.tylkowlasne = opcje & 2 ? 0 : 1;
  sesja.filtrowac = (opcje >> 2) & 1;
  analizapliku(sesja);
  sesja.zamknijbaze();
  sprzatnij();

  const std::string brak = wczytajplik(katalog() + "brak$$$.kep");
  const long linie = static_cast<long>(std::count(brak.begin(), brak.end(), '\n'));
  if (linie != sesja.ilezlych)
    blad("unrecognised forms file of " + std::to_string(linie) + " lines for " + std::to_string(sesja.ilezlych));
  if (sesja.ilezlych + sesja.ilewlasnych > sesja.ileform) blad("counts that do not add up");
  // The results file echoes every byte of the text, in order; only the
  // carriage returns that end words are left out.
  const std::string wyniki = wczytajplik(katalog() + "wyniki.kep");
  std::size_t j = 0;
  for (std::size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r') continue;
    while (j < wyniki.size() && wyniki[j] != c) ++j;
    if (j++ >= wyniki.size()) blad("byte " + std::to_string(i - 1) + " of the text is not in the results file");
  }
  return 0;
}
