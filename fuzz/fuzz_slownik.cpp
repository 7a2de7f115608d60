// Fuzz target: the dictionary file, as the lookups read it and as the merge
// reads it. The fuzzed bytes are slow98.kep. The analyser's opening, by a
// writer of this input's own, counts it and maps it into the writer's
// lookup dictionary; every record's own pair and a few fixed pairs are
// looked up in that dictionary and checked against a reading of every
// record in turn (a lookup never confirms a pair no record holds, and gives
// the additions of one that holds it; in a sorted plain file it finds every
// pair that a record holds); then a few new pairs (fixed ones and ones
// taken from the file itself) are confirmed (headwords of at most 30
// characters, as the analysis makes them) and the menu is left, which
// rotates the file into the backup and merges.
//
// Whatever the file holds: the backup is the old file byte for byte, the
// new dictionary holds every whole record of the old one and every new
// pair. When the old file is sorted and plain (ASCII text, no pair that a
// lookup cannot hold), every lookup of one of its pairs succeeds, and the
// new file is sorted too and holds each pair once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "dictionary/working_table.h"
#include "fuzz/fuzz_support.h"
#include "shell/startup.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

// A pair that a lookup can hold and whose text orders as plain ASCII.
bool prosta(const Para& p) {
  if (p.first.empty() || p.first.size() > 30 || p.second.size() > 21) return false;
  for (unsigned char c : p.first + p.second)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

// The file of the current input, and whether it is sorted and plain.
std::string plik;
bool czysty = false;

// The lookup in memory, checked against every whole record of the file read
// in turn: true when it confirms the pair.
bool szukaj(const Slownik& slownik, const Para& p) {
  std::vector<std::string> trafione;  // the additions of each record that holds the pair
  for (std::size_t o = 0; o + kSlowRekord <= plik.size(); o += kSlowRekord) {
    const Para r = rozbij(plik.data() + o);
    if (stringcmp(r.first.c_str(), p.first.c_str()) != 0 || stringcmp(r.second.c_str(), p.second.c_str()) != 0)
      continue;
    char rec[kSlowRekord];
    char op[kOpis];
    char dod[kSlowDodatki];
    std::memcpy(rec, plik.data() + o, kSlowRekord);
    rozdziel(rec, op, dod);
    trafione.push_back(dod);
  }
  char dodatki[kSlowDodatki] = "\x01";
  const int jest = slownik.jest(p.first.c_str(), p.second.c_str(), dodatki);
  if (jest == 1 && std::find(trafione.begin(), trafione.end(), dodatki) == trafione.end())
    blad("confirmed without a record that holds it, or with other additions: " + p.first + " " + p.second);
  if (jest != 1 && std::strcmp(dodatki, "\x01") != 0) blad("additions written by a lookup that failed");
  if (czysty && jest != (trafione.empty() ? 0 : 1)) blad("a sorted file's lookup missed " + p.first + " " + p.second);
  return jest == 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  ziarna({{"ziarno-slownik", stalabaza().slownik}});
  polozbaze();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  swiezo();
  const std::string stary(reinterpret_cast<const char*>(data), size);
  zapisz(wbazie("slow98.kep"), stary);
  usun(wbazie("slownik.bak"));
  const std::vector<Para> stare = pary(stary);
  plik = stary;
  czysty = true;
  for (std::size_t i = 0; i < stare.size() && czysty; ++i)
    czysty = prosta(stare[i]) && (i == 0 || porownaj(stare[i - 1], stare[i]) < 0);

  Slownik slownik;
  Zapis zapis(gdzieslow, gdzieslowbak, piszzgloszenie);
  zapis.wyszukiwanie(&slownik);
  slowstart1(zapis);
  if (zapis.rekordy() != static_cast<std::int32_t>(stare.size())) blad("record count");
  if (slownik.ile() != zapis.rekordy()) blad("the lookup dictionary does not hold the records counted");
  for (std::size_t i = 0; i < stare.size() && i < 64; ++i)
    if (szukaj(slownik, stare[i]) != true && czysty)
      blad("pair " + std::to_string(i + 1) + " of a sorted file not found");
  for (const char* w : {"kot", "żaba", "zzz", "", "a"}) szukaj(slownik, {w, "m1"});

  // The confirmations of one visit, then leaving the menu.
  std::vector<Para> nowe = {{"kot", "m1"}, {"aaa", "b"}, {"zzzz", "x1"}, {"mama", "ż2"}};
  for (std::size_t i = 0; i < stare.size() && i < 3; ++i) {
    nowe.push_back(stare[i]);
    nowe.push_back({stare[i].first + "a", stare[i].second});
  }
  std::vector<Para> przyjete;
  for (const Para& p : nowe)
    if (p.first.size() <= 30 && p.second.size() <= 21 && zapis.zglos(zapis.dodaj(p.first.c_str(), p.second.c_str())))
      przyjete.push_back(p);
  zapis.zmieniony(true);
  for (const Para& p : przyjete)
    if (!zapis.tablica().zawiera(p.first.c_str(), p.second.c_str())) blad("a confirmed pair not in the working table");
  const bool zmienione = zapis.zacznij().ok();
  if (zmienione && !zapis.zapisz().ok()) blad("the merge failed on a sound file system");
  sprzatnij();
  if (!zmienione) blad("the rotation failed on a sound file system");

  if (wczytajplik(wbazie("slownik.bak")) != stary) blad("the backup is not the old dictionary");
  const std::string wynik = wczytajplik(wbazie("slow98.kep"));
  if (wynik.size() % kSlowRekord != 0) blad("dictionary of a part record");
  std::multiset<std::string> surowe;
  for (std::size_t p = 0; p + kSlowRekord <= wynik.size(); p += kSlowRekord) surowe.insert(wynik.substr(p, kSlowRekord));
  for (std::size_t p = 0; p + kSlowRekord <= stary.size(); p += kSlowRekord) {
    auto it = surowe.find(stary.substr(p, kSlowRekord));
    if (it == surowe.end()) blad("old record " + std::to_string(p / kSlowRekord + 1) + " lost");
    surowe.erase(it);
  }
  const std::vector<Para> po = pary(wynik);
  std::set<Para> jest(po.begin(), po.end());
  for (const Para& p : przyjete)
    if (!jest.count(p)) blad("new pair " + p.first + " " + p.second + " lost");

  if (czysty) {
    bool ascii = true;
    for (const Para& p : przyjete) ascii = ascii && prosta(p);
    if (ascii) {
      for (std::size_t i = 1; i < po.size(); ++i)
        if (porownaj(po[i - 1], po[i]) >= 0) blad("the merge of sorted files is not sorted");
      std::set<Para> razem(stare.begin(), stare.end());
      razem.insert(przyjete.begin(), przyjete.end());
      if (po.size() != razem.size()) blad("the merge of sorted files holds a pair twice or lost one");
    }
  }
  return 0;
}
