// Fuzz target: the index files of a base. The fuzzed bytes are baza.idx
// or slow98.idx (the first byte's bit 0: the dictionary's), beside the
// fixed base and the other index as the program wrote it; the engine opens
// the base (Silnik::otworz, as -t, -b and the library do) and the fixed
// words are analysed.
//
// As given, an index is taken only when it is byte for byte the one the
// program writes for these files (every byte of it is under a checksum or
// is one) but for the inode number and time of the file it was made from
// and the header's CRC over them (a seed written by another process, over
// files of other inodes with the same bytes, is taken), and the answers are always those of the index built at the
// opening: every key of the records as the walk of its chain, every pair
// of the dictionary as a dictionary built from its bytes confirms it. With the first byte's bit 1 the target
// makes the header right first (the identity of the fixed files, the
// number of sections, the last section's size, both checksums), so that
// what lies in the sections reaches the lookups: a head answered is then a
// record of the file whose key is the key asked, a pair confirmed is one
// the dictionary holds, and no lookup leaves the file or loops.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "analysis/engine.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "common/bytes.h"
#include "common/files.h"
#include "common/index_file.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "fuzz/fuzz_support.h"
#include "shell/state.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

// The two index files as the program writes them for the fixed base laid
// out once; their files are not written again.
struct Wzorce {
  std::string bazy, slownika;
};

std::string bajty(const Indeks& i) { return std::string(reinterpret_cast<const char*>(i.dane()), i.dlugosc()); }

// An index of k sections with the inode number, the time and the header's
// CRC made those of wzor.
std::string bezczasu(std::string b, const std::string& wzor, std::size_t k) {
  if (b.size() < 76 + 8 * k || wzor.size() < 76 + 8 * k) return b;
  b.replace(24, 20, wzor, 24, 20);
  b.replace(72 + 8 * k, 4, wzor, 72 + 8 * k, 4);
  return b;
}

const Wzorce& wzorce() {
  static const Wzorce w = [] {
    Wzorce x;
    polozbaze();
    static std::int32_t sloty[kSloty];
    std::FILE* h = std::fopen(wbazie("baza.hsh").c_str(), "r");
    if (h == nullptr || czytajhash(h, static_cast<long>(stalabaza().rekordy.size() / kRekord), sloty) != 1)
      blad("the fixed hash file does not load");
    std::fclose(h);
    const int r = otworzzwykly(wbazie("baza.kep").c_str()), s = otworzzwykly(wbazie("slow98.kep").c_str());
    kep::Baza b;
    Slownik d;
    if (r < 0 || s < 0 || !b.otworz(r, sloty) || !b.podpisz(r) || !d.otworz(s) || !d.podpisz(s))
      blad("the fixed base gives no index");
    x.bazy = bajty(b.indeks());
    x.slownika = bajty(d.indeks());
    close(r);
    close(s);
    return x;
  }();
  return w;
}

// The header made right over the fuzzed sections: k sections, the last
// one up to the end, the identity of the valid index wzor, the checksums.
std::string popraw(std::string b, const std::string& wzor, std::size_t k) {
  const std::size_t glowa = 76 + 8 * k;
  if (b.size() < glowa) return b;
  unsigned char* p = reinterpret_cast<unsigned char*>(b.data());
  std::memcpy(p + 16, wzor.data() + 16, 48);
  put32(p + 44, static_cast<std::uint32_t>(k));
  std::uint64_t razem = 0;
  for (std::size_t i = 0; i + 1 < k; ++i) razem += get64(p + 64 + 8 * i);
  if (razem <= b.size() - glowa) put64(p + 64 + 8 * (k - 1), b.size() - glowa - razem);
  put64(p + 64 + 8 * k, suma64(p + glowa, b.size() - glowa));
  put32(p + 72 + 8 * k, crc32(p, 72 + 8 * k));
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const Wzorce& w = wzorce();
  ziarna({{"ziarno-bazy", std::string(1, '\0') + w.bazy},
          {"ziarno-slownika", std::string(1, '\1') + w.slownika},
          {"ziarno-bazy-poprawiane", std::string(1, '\2') + w.bazy},
          {"ziarno-slownika-poprawiane", std::string(1, '\3') + w.slownika}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  swiezo();
  const Wzorce& w = wzorce();
  const bool slownika = (data[0] & 1) != 0, poprawiany = (data[0] & 2) != 0;
  std::string b(reinterpret_cast<const char*>(data + 1), size - 1);
  if (poprawiany) b = popraw(std::move(b), slownika ? w.slownika : w.bazy, slownika ? 3 : 4);
  zapisz(wbazie(kIndeksBazy), slownika ? w.bazy : b);
  zapisz(wbazie(kIndeksSlownika), slownika ? b : w.slownika);

  std::unique_ptr<Silnik> silnik;
  const Status st = Silnik::otworz(katbaza, silnik);
  if (!st.ok()) blad("the fixed base does not open: " + st.message());
  const kep::Baza& baza = silnik->baza();
  const Slownik& slownik = silnik->slownik();
  const bool wziety = slownika ? slownik.zpliku() : baza.zpliku();
  if (!slownika && !slownik.zpliku()) blad("the valid index of the dictionary is not taken");
  if (slownika && !baza.zpliku()) blad("the valid index of the records is not taken");
  const std::string& wzor = slownika ? w.slownika : w.bazy;
  if (wziety && !poprawiany && bezczasu(b, wzor, slownika ? 3 : 4) != wzor) blad("an index other than the program's is taken");

  // Every key of the records and its beginnings; every pair of the file.
  const std::string& rekordy = stalabaza().rekordy;
  for (std::size_t i = 0; i + kRekord <= rekordy.size(); i += kRekord) {
    char key[kPoleKey + 1];
    std::memcpy(key, rekordy.data() + i + kOffKey, kPoleKey);
    key[kPoleKey] = '\0';
    for (std::size_t n = std::strlen(key); n > 0; key[--n] = '\0') {
      const kep::Baza::Szukanie x = baza.szukaj(key), y = baza.przejdz(key);
      if (!poprawiany || !wziety || slownika) {
        if (x.glowa != y.glowa || x.odczyty != y.odczyty) blad(std::string("the index and the walk differ on ") + key);
      } else if (x.glowa >= 0) {
        Rekord r;
        if (!baza.wez(x.glowa, r) || std::strncmp(r.key(), key, kPoleKey) != 0 || r.key()[std::strlen(key)] != '\0')
          blad(std::string("a head of another key answers ") + key);
      }
    }
  }
  static const Slownik& wzorzec = *[] {
    auto* d = new Slownik();
    const std::string& b = stalabaza().slownik;
    d->otworz(std::vector<unsigned char>(b.begin(), b.end()));
    return d;
  }();
  for (const Para& p : pary(stalabaza().slownik)) {
    char dodatki[kSlowDodatki];
    const int jest = slownik.jest(p.first.c_str(), p.second.c_str(), dodatki);
    if ((!poprawiany || !wziety || !slownika) && jest != wzorzec.jest(p.first.c_str(), p.second.c_str(), dodatki))
      blad("a pair of the dictionary is confirmed otherwise: " + p.first);
    // Pairs the dictionary does not hold are never confirmed.
    if (slownik.jest((p.first + "q").c_str(), p.second.c_str(), dodatki) != 0) blad("a pair not held is confirmed");
  }
  for (const std::string& s : slowa()) analizujslowo(baza, slownik, s, 0, 0);
  sprzatnij();
  return 0;
}
