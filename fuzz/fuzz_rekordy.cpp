// Fuzz target: the record file as the analysis reads it. The fuzzed bytes
// are baza.kep, opened as the base from memory; the index given with them
// is a valid index of those very records (each slot names the first record
// whose key hashes there), so the analysis reaches the fuzzed records and
// follows their nextkey, more, typ, sub and text fields wherever they lead.
// The key index must answer every key of the file as the chain walk does.
// A few fixed words are analysed, every interpretation collected, with the
// fixed dictionary.
//
// Nothing may read or write outside a buffer, no walk may loop, and every
// interpretation stored stays inside wynik and its fields.
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "shell/state.h"
#include "dictionary/resident_dictionary.h"
#include "fuzz/fuzz_support.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

// The fixed dictionary, held for the lookups of every input.
const Slownik& slownik() {
  static const Slownik& s = *[] {
    auto* w = new Slownik();
    const std::string& b = stalabaza().slownik;
    w->otworz(std::vector<unsigned char>(b.begin(), b.end()));
    return w;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  ziarna({{"ziarno-rekordy", stalabaza().rekordy}});
  slownik();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  swiezo();
  static std::int32_t indeks[kSloty];
  for (std::int32_t& s : indeks) s = -1;
  const std::size_t nrec = size / kRekord;
  for (std::size_t i = 0; i < nrec; ++i) {
    char key[kPoleKey + 1];
    std::memcpy(key, data + i * kRekord + kOffKey, kPoleKey);
    key[kPoleKey] = '\0';
    std::int32_t& slot = indeks[hash(key)];
    if (slot == -1) slot = static_cast<std::int32_t>(i);
  }
  kep::Baza b;
  b.otworz(std::vector<unsigned char>(data, data + size), indeks);
  if (!b.otwarta() || b.ile() != static_cast<long>(nrec)) blad("the fuzzed record file does not open whole");
  // The index answers every key as the walk of its chain does: the keys of
  // the records and their shorter beginnings.
  for (std::size_t i = 0; i < nrec; ++i) {
    char key[kPoleKey + 1];
    std::memcpy(key, data + i * kRekord + kOffKey, kPoleKey);
    key[kPoleKey] = '\0';
    for (std::size_t n = std::strlen(key); n > 0; --n, key[n] = '\0') {
      const kep::Baza::Szukanie x = b.szukaj(key), y = b.przejdz(key);
      if (x.glowa != y.glowa || x.odczyty != y.odczyty) blad(std::string("the index and the walk differ on ") + key);
    }
  }
  // Every interpretation collected, and a few words only: one walk of the
  // fixed base's records per key shape, so that each input runs fast.
  for (const char* w : {"kota", "kotka", "najkota", "oko", "ale", "byłem"}) analizujslowo(b, slownik(), w, 0, 0);
  analizujslowo(b, slownik(), "kotaliby", 0, 1);
  sprzatnij();
  return 0;
}
