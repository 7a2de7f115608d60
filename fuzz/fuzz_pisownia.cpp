// Fuzz target: the table of spellings (pisownia.kep). The first byte is a
// switch: with its bit 0 set, the header's checksum is made right before
// the rest is opened, so that any counts reach the checks that follow it;
// the rest is the table, taken from bytes as the reader's own tests take it.
//
// The reader takes the table exactly when its header is sound (magic,
// version, checksum, a power of two of buckets, and sizes that add up to
// the bytes); one it refuses holds nothing. In one it takes, the keys
// looked up (the empty one, the first and last bytes of the input, and the
// text of every key entry) yield only texts inside the table's bytes, at
// most 255 bytes each, and no more readings than the table has; ma agrees
// with szukaj; and a key entry whose text is sound and that lies within
// the bucket of its hash is found.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/spelling_table.h"
#include "common/bytes.h"
#include "fuzz/fuzz_support.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

std::string ziarno(unsigned char przelacznik, const std::vector<HasloPisowni>& h) {
  const std::vector<unsigned char> b = kodujpisownie(h);
  return std::string(1, static_cast<char>(przelacznik)) + std::string(b.begin(), b.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::vector<HasloPisowni> male = {
      {"dom", {{"Dom", "Dom", "subst", "subst:m3"}, {"dom", "dom", "subst", "subst:m3"}}},
      {"kot", {{"KOT", "Kot", "subst", "subst:m1"}}},
      {"email", {{"e-mail", "e-mail", "subst", "subst:m3"}}},
      {"pusty", {}},
  };
  // Forty keys, the texts kept while they are encoded.
  std::vector<std::string> klucze, lematy;
  for (int i = 0; i < 40; ++i) {
    klucze.push_back("k" + std::to_string(i));
    lematy.push_back("L" + std::to_string(i));
  }
  std::vector<HasloPisowni> duze;
  for (std::size_t i = 0; i < klucze.size(); ++i) duze.push_back({klucze[i], {{klucze[i], lematy[i], "c", "g"}}});
  ziarna({{"ziarno-puste", ziarno(0, {})},
          {"ziarno-male", ziarno(0, male)},
          {"ziarno-male-crc", ziarno(1, male)},
          {"ziarno-duze", ziarno(0, duze)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<unsigned char> x(data + 1, data + size);
  if ((data[0] & 1) != 0 && x.size() >= 32) put32(x.data() + 28, crc32(x.data(), 28));
  const std::size_t n = x.size();

  // Whether the header is sound, as the format tells.
  bool caly = false;
  std::uint64_t k = 0, b = 0, r = 0, t = 0;
  if (n >= 32 && std::memcmp(x.data(), "KEP99PIS", 8) == 0 && get32(x.data() + 8) == 1 &&
      get32(x.data() + 28) == crc32(x.data(), 28)) {
    k = get32(x.data() + 12), b = get32(x.data() + 16), r = get32(x.data() + 20), t = get32(x.data() + 24);
    caly = b != 0 && (b & (b - 1)) == 0 && 32 + 4 * (b + 1) + 8 * (k + 1) + 16 * r + t == n;
  }

  const unsigned char* od = x.data();
  const unsigned char* do_ = od + n;
  const std::vector<unsigned char> kopia = x;
  Pisownia p;
  const bool otwarta = p.wez(std::move(x));
  if (otwarta != caly) blad(otwarta ? "a table with an unsound header opened" : "a sound table refused");
  if (!otwarta) {
    if (!p.pusta() || p.ma("") || p.ma("dom")) blad("a refused table holds keys");
    return 0;
  }

  auto szukaj = [&](std::string_view klucz) {
    std::uint64_t ile = 0;
    const bool jest = p.szukaj(klucz, [&](const Pisownia::Odczyt& o) {
      for (std::string_view s : {o.pisownia, o.lemat, o.kod, o.gram}) {
        const auto* a = reinterpret_cast<const unsigned char*>(s.data());
        if (s.size() > 255 || a < od || a + s.size() > do_) blad("a text outside the table");
      }
      ++ile;
    });
    if (ile > r) blad("more readings than the table has");
    if (jest != p.ma(klucz)) blad("ma and szukaj disagree");
    return jest;
  };
  szukaj("");
  szukaj(std::string_view(reinterpret_cast<const char*>(kopia.data()), n < 30 ? n : 30));
  szukaj(std::string_view(reinterpret_cast<const char*>(kopia.data()) + (n < 30 ? 0 : n - 30), n < 30 ? n : 30));

  // Every key entry: its text, where it is one, looked up.
  const std::size_t kubly = 32, hasla = kubly + 4 * (b + 1), teksty = hasla + 8 * (k + 1) + 16 * r;
  for (std::uint64_t j = 0; j < k; ++j) {
    const std::uint64_t o = get32(kopia.data() + hasla + 8 * j);
    if (o >= t || kopia[teksty + o] > t - o - 1) continue;
    const std::string_view klucz(reinterpret_cast<const char*>(kopia.data() + teksty + o + 1), kopia[teksty + o]);
    const bool jest = szukaj(klucz);
    const std::uint32_t kb = hashpisowni(klucz) & static_cast<std::uint32_t>(b - 1);
    if (!jest && get32(kopia.data() + kubly + 4 * kb) <= j && j < get32(kopia.data() + kubly + 4 * (kb + 1)))
      blad("a key in its bucket not found");
  }
  return 0;
}
