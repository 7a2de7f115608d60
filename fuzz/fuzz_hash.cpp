// Fuzz target: the hash-file loader. The fuzzed bytes are baza.hsh beside
// the fixed base's record file; the reader of the index reads them, the
// opening of the base loads them, and the fixed words are then analysed
// through whatever was loaded.
//
// A loaded index holds only -1 or numbers of records of the file; the
// opening takes an index exactly when the reader finds it whole and sound,
// and one that is refused leaves nothing open: no base, no descriptor.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "analysis/engine.h"
#include "base/record_store.h"
#include "shell/state.h"
#include "fuzz/fuzz_support.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

// The process's open descriptors.
int deskryptory() {
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) blad("cannot list the open descriptors");
  int n = 0;
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  ziarna({{"ziarno-hash", stalabaza().hash}});
  polozbaze();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  swiezo();
  zapisz(wbazie("baza.hsh"), data, size);
  const long nrec = static_cast<long>(stalabaza().rekordy.size() / kRekord);

  static std::int32_t indeks[kSloty];
  std::FILE* f = std::fopen(wbazie("baza.hsh").c_str(), "r");
  if (f == nullptr) blad("cannot read the hash file");
  const bool caly = czytajhash(f, nrec, indeks) == 1;
  std::fclose(f);
  if (caly)
    for (int s = 0; s < kSloty; ++s)
      if (indeks[s] < -1 || indeks[s] >= nrec) blad("slot " + std::to_string(s) + " loaded with no record");

  const int przed = deskryptory();
  std::unique_ptr<Silnik> silnik;
  const Status st = Silnik::otworz(katbaza, silnik);
  if (deskryptory() != przed) blad("the opening of the base left a descriptor open");
  if (!st.ok()) {
    if (caly) blad("a sound index refused: " + st.latin2_message());
    if (silnik != nullptr) blad("a refused index left the base open");
    if (st.latin2_message() != "\nTablica hash jest uszkodzona. Sprawdź kompletność bazy!")
      blad("a damaged index refused with another message: " + st.latin2_message());
    sprzatnij();
    return 0;
  }
  if (!caly) blad("an index the reader refuses was taken");
  if (silnik == nullptr || silnik->baza().ile() != nrec) blad("the base opened is not the record file");
  for (int tryb = 0; tryb < 2; ++tryb)
    for (const std::string& w : slowa()) analizujslowo(silnik->baza(), silnik->slownik(), w, tryb, 1 - tryb);
  sprzatnij();
  return 0;
}
