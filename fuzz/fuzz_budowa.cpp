// Fuzz target: a whole base build from fuzzed source bytes, as the base
// menu's "d" runs it. The first byte chooses whether dictionary writing is
// on and whether a dictionary exists before the build; the rest is baza.x.
//
// After the build: the record file holds exactly the records the build
// counted, every record is reached exactly once from the hash index through
// its chain of run heads and its run, and the
// dictionary is sorted, whole records only, and still holds every pair it
// held before.
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "base/builder.h"
#include "base/record_store.h"
#include "common/state.h"
#include "dictionary/dictionary_file.h"
#include "fuzz/fuzz_support.h"
#include "shell/base_menu.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

std::string klucz(const Rekord& r) { return std::string(r.key(), strnlen(r.key(), kPoleKey)); }

void sprawdzbaze() {
  const std::string bajty = wczytajplik(wbazie("baza.kep"));
  if (bajty.size() != static_cast<std::size_t>(pointfree) * kRekord)
    blad("record file of " + std::to_string(bajty.size()) + " bytes for " + std::to_string(pointfree) + " records");
  std::vector<Rekord> rek(static_cast<std::size_t>(pointfree));
  for (int i = 0; i < pointfree; ++i)
    dekodujrekord(reinterpret_cast<const unsigned char*>(bajty.data()) + static_cast<std::size_t>(i) * kRekord, rek[i]);
  std::vector<int> widziany(static_cast<std::size_t>(pointfree), 0);
  for (int s = 0; s < kSloty; ++s) {
    int n = hashtable[s];
    if (n == -1) continue;
    if (n < 0 || n >= pointfree) blad("slot " + std::to_string(s) + " names no record");
    for (;;) {
      const Rekord& g = rek[n];
      if (g.first != 1) blad("a chain reaches a record that heads no run");
      if (hash(klucz(g).c_str()) != s) blad("a run head in the chain of another slot");
      int m = n;
      for (;;) {
        if (widziany[m]++) blad("record " + std::to_string(m) + " reached twice");
        if (rek[m].typ != g.typ || std::memcmp(rek[m].key(), g.key(), kPoleKey) != 0)
          blad("a run holds records of another key or shape");
        if (m != n && rek[m].first != 0) blad("a run head inside a run");
        if (rek[m].more == 0) break;
        if (++m >= pointfree) blad("a run runs past the last record");
      }
      if (g.nextkey == 0) break;
      if (g.nextkey <= n || g.nextkey >= pointfree) blad("a chain link that is not to a later record");
      n = g.nextkey;
    }
  }
  for (int i = 0; i < pointfree; ++i)
    if (!widziany[i]) blad("record " + std::to_string(i) + " cannot be reached");
}

void sprawdzslownik(const std::vector<Para>& stare) {
  const std::string bajty = wczytajplik(wbazie("slow98.kep"));
  if (bajty.size() % kSlowRekord != 0) blad("dictionary of a part record");
  const std::vector<Para> nowe = pary(bajty);
  for (std::size_t i = 1; i < nowe.size(); ++i)
    if (porownaj(nowe[i - 1], nowe[i]) >= 0) blad("dictionary records " + std::to_string(i) + " and next out of order");
  std::set<Para> jest(nowe.begin(), nowe.end());
  for (const Para& p : stare)
    if (!jest.count(p)) blad("pair " + p.first + " " + p.second + " lost");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  const std::string& z = stalabaza().zrodlo;
  ziarna({{"ziarno-bez-slownika", std::string(1, '\0') + z},
          {"ziarno-nowy-slownik", "\x01" + z},
          {"ziarno-stary-slownik", "\x03" + z}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  swiezo();
  const bool pisanie = data[0] & 1;
  const bool byl = data[0] & 2;
  usun(wbazie("slow98.kep"));
  usun(wbazie("slownik.bak"));
  std::vector<Para> stare;
  if (byl) {
    zapisz(wbazie("slow98.kep"), stalabaza().slownik);
    stare = pary(stalabaza().slownik);
  }
  zapisz(wbazie("baza.x"), data + 1, size - 1);
  bezslow = pisanie ? 0 : 1;
  budujbaze();
  sprzatnij();
  sprawdzbaze();
  if (pisanie || byl) sprawdzslownik(stare);
  return 0;
}
