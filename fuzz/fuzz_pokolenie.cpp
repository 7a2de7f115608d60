// Fuzz target: the manifest of a base's generation. The fuzzed bytes are
// baza.gen beside the fixed base's files, with a new file of a build under
// its temporary name (the fixed record file again, so that whichever the
// reader takes is a whole base).
//
// The decoder takes exactly the manifests that encode back to the same
// bytes; whatever the manifest says, the reader opens the base and analyses
// its words as the fixed base gives them (no manifest can make it refuse
// the base, wait, or pair it with anything else); and the next writer's
// start leaves the base's own files as they were and no temporary file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/engine.h"
#include "base/generation.h"
#include "fuzz/fuzz_support.h"
#include "shell/state.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

std::uint64_t inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

// Manifests of the fixed base as a build of it writes them: one naming the
// files it has under their own names, one naming the new record file under
// its temporary name (a commit halfway through its renames).
std::vector<std::pair<std::string, std::string>> manifesty() {
  swiezo();
  polozbaze();
  zapisz(wbazie("baza.kep.nowy"), stalabaza().rekordy);
  std::vector<std::pair<std::string, std::string>> m;
  for (const char* rekordy : {"baza.kep", "baza.kep.nowy"}) {
    Pokolenie p;
    p.numer = 7;
    p.pliki = {{"baza.kep", stalabaza().rekordy.size(), inode(wbazie(rekordy))},
               {"baza.hsh", stalabaza().hash.size(), inode(wbazie("baza.hsh"))}};
    const std::vector<unsigned char> b = kodujpokolenie(p);
    m.push_back({std::string("ziarno-") + rekordy, std::string(b.begin(), b.end())});
  }
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  ziarna(manifesty());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  swiezo();
  polozbaze();
  zapisz(wbazie("baza.gen"), data, size);
  zapisz(wbazie("baza.kep.nowy"), stalabaza().rekordy);

  Pokolenie p;
  if (dekodujpokolenie(data, size, p)) {
    const std::vector<unsigned char> b = kodujpokolenie(p);
    if (b.size() != size || !std::equal(b.begin(), b.end(), data)) blad("a decoded manifest encodes otherwise");
    if (p.pliki.empty() || p.pliki.size() > static_cast<std::size_t>(kPlikowPokolenia)) blad("a manifest of no files");
  } else if (!p.pliki.empty() || p.numer != 0) {
    blad("a refused manifest left something decoded");
  }

  std::unique_ptr<Silnik> silnik;
  const Status st = Silnik::otworz(katbaza, silnik);
  if (!st.ok()) blad("the base was refused: " + st.latin2_message());
  if (silnik->baza().ile() != static_cast<long>(stalabaza().rekordy.size() / kRekord))
    blad("the reader opened another record file");
  for (const std::string& w : slowa()) analizujslowo(silnik->baza(), silnik->slownik(), w, 0, 1);
  silnik.reset();

  uporzadkuj(katbaza, {});
  if (wczytajplik(wbazie("baza.kep")) != stalabaza().rekordy || wczytajplik(wbazie("baza.hsh")) != stalabaza().hash)
    blad("the next writer's start changed the base");
  if (!wczytajplik(wbazie("baza.kep.nowy")).empty()) blad("a temporary file stayed");
  usun(wbazie("baza.gen"));
  return 0;
}
