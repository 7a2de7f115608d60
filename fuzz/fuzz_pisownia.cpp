// Fuzz target: the table of spellings (pisownia.kep). The first byte is a
// switch: with its bit 0 set, the header's checksum is made right before
// the rest is opened, so that any counts reach the checks that follow it;
// the rest is the table, taken from bytes as the reader's own tests take it.
//
// The reader takes the table exactly when its header is sound (its size,
// magic, version and checksum, the word after the checksum 0, a power of
// two of slots above the count of keys, no flag but "whole", and sizes that
// add up to the bytes); one it refuses holds nothing. In one it takes, the
// "whole" flag is the header's, and it is empty exactly when it counts no
// key. The keys looked up are the empty one, the input's first and last 30
// bytes, and the key of every slot's first reading wherever the table's
// numbers let that reading's spelling be made: each yields lemmas, codes and
// grams inside the table's bytes, at most 255 bytes each, and no more
// readings than the table has; ma agrees with szukaj; and the key of a slot
// that holds its hash, with no empty slot from the key's first slot up to
// it, is found.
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

std::string ziarno(unsigned char przelacznik, const std::vector<HasloPisowni>& h, bool calosc = false) {
  const std::vector<unsigned char> b = kodujpisownie(h, calosc);
  return std::string(1, static_cast<char>(przelacznik)) + std::string(b.begin(), b.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::vector<HasloPisowni> male = {
      {"dom", {{"Dom", "Dom", "subst", "subst:m3"}, {"dom", "dom", "subst", "subst:m3"}}},
      {"kot", {{"KOT", "Kot", "subst", "subst:m1"}}},
      {"email", {{"e-mail", "e-mail", "subst", "subst:m3"}, {"E-Mail", "e-mail", "subst", "subst:m3"}}},
      {"jest", {{"jest", "być", "fin", "fin:sg:ter"}}},
      {"pusty", {}},
  };
  // Forty keys in 64 slots, many sharing their first slot, two of one hash,
  // and a spelling and lemma of 255 bytes; the texts kept while they are
  // encoded.
  std::vector<std::string> klucze, lematy;
  for (int i = 0; i < 40; ++i) {
    klucze.push_back("k" + std::to_string(i));
    lematy.push_back("L" + std::to_string(i));
  }
  klucze.insert(klucze.end(), {"k32728", "k261234"});
  lematy.insert(lematy.end(), {"X", "Y"});
  std::vector<HasloPisowni> duze;
  for (std::size_t i = 0; i < klucze.size(); ++i) duze.push_back({klucze[i], {{klucze[i], lematy[i], "c", "g"}}});
  const std::string a(255, 'a'), wa(255, 'A');
  duze.push_back({a, {{wa, a, "c", "g"}}});
  ziarna({{"ziarno-puste", ziarno(0, {})},
          {"ziarno-male", ziarno(0, male)},
          {"ziarno-male-crc", ziarno(1, male)},
          {"ziarno-male-cala", ziarno(0, male, true)},
          {"ziarno-duze", ziarno(0, duze)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<unsigned char> x(data + 1, data + size);
  if ((data[0] & 1) != 0 && x.size() >= 48) put32(x.data() + 40, crc32(x.data(), 40));
  const std::size_t n = x.size();
  const unsigned char* b = x.data();

  // Whether the header is sound, as the format tells.
  bool caly = false;
  std::uint64_t k = 0, s = 0, r = 0, z = 0, c = 0, t = 0, flagi = 0;
  if (n >= 48 && std::memcmp(b, "KEP99PIS", 8) == 0 && get32(b + 8) == 1 && get32(b + 40) == crc32(b, 40) &&
      get32(b + 44) == 0) {
    k = get32(b + 12), s = get32(b + 16), r = get32(b + 20), z = get32(b + 24), c = get32(b + 28),
    t = get32(b + 32), flagi = get32(b + 36);
    caly = s >= 2 && (s & (s - 1)) == 0 && k < s && (flagi & ~std::uint64_t{1}) == 0 &&
           48 + 8 * s + 12 * r + 8 * z + 8 * c + t == n;
  }

  // The bytes stay where they are when the reader takes them.
  Pisownia p;
  const bool otwarta = p.wez(std::move(x));
  if (otwarta != caly) blad(otwarta ? "a table with an unsound header opened" : "a sound table refused");
  if (!otwarta) {
    if (!p.pusta() || p.cala() || p.ma("") || p.ma("dom")) blad("a refused table holds keys");
    return 0;
  }
  if (p.cala() != ((flagi & 1) != 0)) blad("the whole flag is not the header's");
  if (p.pusta() != (k == 0)) blad("empty, or not, against the count of keys");

  auto szukaj = [&](std::string_view klucz) {
    std::uint64_t ile = 0;
    const bool jest = p.szukaj(klucz, [&](const Pisownia::Odczyt& o) {
      for (std::string_view w : {o.lemat, o.kod, o.gram}) {
        const auto* a = reinterpret_cast<const unsigned char*>(w.data());
        if (w.size() > 255 || a < b || a + w.size() > b + n) blad("a text outside the table");
      }
      ++ile;
    });
    if (ile > r) blad("more readings than the table has");
    if (jest != p.ma(klucz)) blad("ma and szukaj disagree");
    return jest;
  };
  const std::string_view wejscie(reinterpret_cast<const char*>(b), n);
  szukaj("");
  szukaj(wejscie.substr(0, 30));
  szukaj(wejscie.substr(n < 30 ? 0 : n - 30));

  // Every slot: the key of its first reading, where the numbers of the
  // table let its spelling be made (a text is its length byte and as many
  // bytes).
  const unsigned char* sloty = b + 48;
  const unsigned char* odczyty = sloty + 8 * s;
  const unsigned char* zlematu = odczyty + 12 * r;
  const unsigned char* teksty = zlematu + 8 * z + 8 * c;
  auto tekst = [&](std::uint64_t o, std::string_view& w) {
    if (o >= t || teksty[o] > t - o - 1) return false;
    w = std::string_view(reinterpret_cast<const char*>(teksty + o + 1), teksty[o]);
    return true;
  };
  for (std::uint64_t j = 0; j < s; ++j) {
    const std::uint64_t v = get32(sloty + 8 * j);
    if (v == 0 || v > r) continue;
    const unsigned char* w = odczyty + 12 * (v - 1);
    const std::uint64_t zl = get32(w + 4) & 0x7FFFFFFFu;
    std::string_view lemat, reszta;
    if (zl >= z || !tekst(get32(w), lemat) || !tekst(get32(zlematu + 8 * zl + 4), reszta)) continue;
    const std::uint64_t ciete = get32(zlematu + 8 * zl);
    if (ciete > lemat.size() || lemat.size() - ciete + reszta.size() > 255) continue;
    const std::string klucz = kluczspelling(std::string(lemat.substr(0, lemat.size() - ciete)) + std::string(reszta));
    const bool jest = szukaj(klucz);
    const std::uint32_t h = hashpisowni(klucz);
    if (jest || k == 0 || get32(sloty + 8 * j + 4) != h) continue;
    bool droga = true;  // no empty slot from the key's first slot up to j
    for (std::uint64_t i = h & (s - 1); i != j && droga; i = (i + 1) & (s - 1)) droga = get32(sloty + 8 * i) != 0;
    if (droga) blad("the key of a slot on its way not found");
  }
  return 0;
}
