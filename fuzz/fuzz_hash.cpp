// Fuzz target: the hash-file loader. The fuzzed bytes are baza.hsh beside
// the fixed base's record file; the analyser's opening of the base loads
// it, and the fixed words are then analysed through whatever was loaded.
//
// A loaded index holds only -1 or numbers of records of the file; one
// that is refused leaves the base closed.
#include <cstdint>

#include "analysis/analysis.h"
#include "base/record_store.h"
#include "common/state.h"
#include "dictionary/dictionary_file.h"
#include "fuzz/fuzz_support.h"
#include "shell/startup.h"

using namespace kep;
using namespace kep::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  ziarna({{"ziarno-hash", stalabaza().hash}});
  polozbaze();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  swiezo();
  zapisz(wbazie("baza.hsh"), data, size);
  const int ok = inizbiory();
  if (!ok) {
    if (hashfil != 0) blad("a refused index left the hash file open");
    sprzatnij();
    return 0;
  }
  const long nrec = ilerekordow();
  for (int s = 0; s < kSloty; ++s)
    if (hashtable[s] < -1 || hashtable[s] >= nrec) blad("slot " + std::to_string(s) + " loaded with no record");
  slowstart1(zapissesji());
  Infi = 1;
  for (int tryb = 0; tryb < 2; ++tryb) {
    sspec = 1 - tryb;
    for (const std::string& w : slowa()) analizujslowo(w, tryb);
  }
  sprzatnij();
  return 0;
}
