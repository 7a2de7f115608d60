// Fuzz target: a whole base build from fuzzed source bytes, as the base
// menu's "d" runs it. The first byte chooses whether dictionary writing is
// on and whether a dictionary exists before the build; the rest is baza.x.
//
// After the build: the record file holds whole records only, the hash file
// is in its format (a newline before each of the 32679 slots and the
// closing 0, no newline at its end), every record is reached exactly once
// from the hash index through its chain of run heads and its run, and the
// dictionary is sorted, whole records only, and still holds every pair it
// held before.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/record_store.h"
#include "shell/state.h"
#include "dictionary/dictionary_file.h"
#include "fuzz/fuzz_support.h"
#include "shell/base_menu.h"
#include "shell/session.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

std::string klucz(const Rekord& r) { return std::string(r.key(), strnlen(r.key(), kPoleKey)); }

// The slots of the hash file as the build wrote it, checked for its exact
// format.
std::vector<int> sloty() {
  const std::string t = wczytajplik(wbazie("baza.hsh"));
  std::vector<int> v;
  std::size_t p = 0;
  while (p < t.size()) {
    if (t[p] != '\n') blad("hash file: no newline before a number");
    std::size_t q = p + 1;
    if (q < t.size() && t[q] == '-') ++q;
    const std::size_t cyfry = q;
    while (q < t.size() && t[q] >= '0' && t[q] <= '9') ++q;
    if (q == cyfry || q - cyfry > 10) blad("hash file: not a number");
    const long long n = std::stoll(t.substr(p + 1, q - p - 1));
    if (n < -2147483648LL || n > 2147483647LL) blad("hash file: a number beyond 32 bits");
    v.push_back(static_cast<int>(n));
    p = q;
  }
  if (v.size() != static_cast<std::size_t>(kSloty) + 1 || v.back() != 0)
    blad("hash file of " + std::to_string(v.size()) + " numbers");
  v.pop_back();
  return v;
}

void sprawdzbaze() {
  const std::string bajty = wczytajplik(wbazie("baza.kep"));
  if (bajty.size() % kRekord != 0) blad("record file of " + std::to_string(bajty.size()) + " bytes");
  const int ile = static_cast<int>(bajty.size() / kRekord);
  const std::vector<int> tablica = sloty();
  std::vector<Rekord> rek(static_cast<std::size_t>(ile));
  for (int i = 0; i < ile; ++i)
    dekodujrekord(reinterpret_cast<const unsigned char*>(bajty.data()) + static_cast<std::size_t>(i) * kRekord, rek[i]);
  std::vector<int> widziany(static_cast<std::size_t>(ile), 0);
  for (int s = 0; s < kSloty; ++s) {
    int n = tablica[s];
    if (n == -1) continue;
    if (n < 0 || n >= ile) blad("slot " + std::to_string(s) + " names no record");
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
        if (++m >= ile) blad("a run runs past the last record");
      }
      if (g.nextkey == 0) break;
      if (g.nextkey <= n || g.nextkey >= ile) blad("a chain link that is not to a later record");
      n = g.nextkey;
    }
  }
  for (int i = 0; i < ile; ++i)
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
  {
    Sesja sesja;
    sesja.bezslow = pisanie ? 0 : 1;
    budujbaze(sesja);
  }
  sprzatnij();
  sprawdzbaze();
  if (pisanie || byl) sprawdzslownik(stare);
  return 0;
}
