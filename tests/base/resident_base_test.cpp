// The run-head index of the base held in memory: for every key it gives
// the head and the read count that the walk of the key's hash chain gives,
// on sound chains and on chains a damaged file may hold.
#include "base/resident_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/record_store.h"

namespace kep {
namespace {

// Records of a hand-made file: key, desc and nextkey of each, their texts
// followed by blanks as the builder leaves them, the rest zeros.
struct Plik {
  std::vector<unsigned char> bajty;
  std::int32_t hash[kSloty];
  Plik() {
    for (std::int32_t& s : hash) s = -1;
  }
  int dodaj(const std::string& key, std::int32_t nextkey, const std::string& desc = "") {
    Rekord r{};
    std::memset(r.tekst, ' ', kTekst - 2);
    std::memcpy(r.key(), key.c_str(), key.size() + 1);
    std::memcpy(r.desc(), desc.c_str(), desc.size() + 1);
    r.nextkey = nextkey;
    const std::size_t at = bajty.size();
    bajty.resize(at + kRekord);
    kodujrekord(r, bajty.data() + at);
    return static_cast<int>(at / kRekord);
  }
};

void porownaj(const Plik& p, const std::vector<std::string>& klucze) {
  Baza b;
  b.otworz(p.bajty, p.hash);
  for (const std::string& k : klucze) {
    const Baza::Szukanie x = b.szukaj(k.c_str()), y = b.przejdz(k.c_str());
    EXPECT_EQ(x.glowa, y.glowa) << k;
    EXPECT_EQ(x.odczyty, y.odczyty) << k;
  }
}

TEST(ResidentBaseTest, IndexAnswersAsTheChainWalk) {
  // "(xa", "(xb", "(xc" differ in their last character only: one slot.
  const int slot = hash("(xa");
  ASSERT_EQ(hash("(xc"), slot);
  const std::vector<std::string> klucze = {"(xa", "(xb", "(xc", "(xd", "(zz", "-a", "(x", ""};
  struct Przypadek {
    const char* nazwa;
    void (*zrob)(Plik&, int);
  };
  const Przypadek przypadki[] = {
      {"sound", [](Plik& p, int s) {
         p.hash[s] = p.dodaj("(xa", 1);
         p.dodaj("(xb", 2);
         p.dodaj("(xc", 0);
       }},
      {"a key twice in its chain: the first answers", [](Plik& p, int s) {
         p.hash[s] = p.dodaj("(xb", 1);
         p.dodaj("(xb", 0);
       }},
      {"a link back ends the chain", [](Plik& p, int s) {
         p.dodaj("(zz", 0);
         p.hash[s] = p.dodaj("(xa", 2);
         p.dodaj("(xb", 1);
       }},
      {"a link past the file is one more read", [](Plik& p, int s) {
         p.hash[s] = p.dodaj("(xa", 999);
       }},
      {"a head of another slot's key answers nothing here", [](Plik& p, int s) {
         p.hash[s] = p.dodaj("-a", 1);
         p.dodaj("(xc", 0);
       }},
      {"two slots sharing a tail", [](Plik& p, int s) {
         p.hash[s] = p.dodaj("(xa", 2);
         p.hash[hash("-a")] = p.dodaj("-a", 2);
         p.dodaj("(xc", 0);
       }},
      {"a slot past the file", [](Plik& p, int s) { p.hash[s] = 5; }},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nazwa);
    Plik p;
    c.zrob(p, slot);
    porownaj(p, klucze);
  }
}

// A key ends where the record's text has its zero byte: a head whose key
// begins with the key, or is the key less its last character (which the
// slot hash does not see), answers nothing. Heads that only a damaged file
// puts into another key's chain are walked past; a key of 22 characters is
// the text up to the zero byte that ends the field after it.
TEST(ResidentBaseTest, KeyEndsAtItsZeroByte) {
  ASSERT_EQ(hash(".a"), hash(".b"));
  ASSERT_NE(hash(".a"), hash(".ab"));
  const std::string k22(22, 'k');
  struct Szukane {
    const char* key;
    long glowa, odczyty;
  };
  const struct {
    const char* nazwa;
    std::vector<std::pair<std::string, std::string>> lancuch;  // key and desc of the chain's heads
    const char* slotu;                                         // the key whose slot heads the chain
    std::vector<Szukane> szukane;
  } przypadki[] = {
      {"last character", {{".b", ""}, {".a", ""}, {".c", ""}}, ".a", {{".a", 1, 2}, {".c", 2, 3}, {".d", -1, 3}}},
      {"a longer key first", {{".ab", ""}, {".a", ""}}, ".a", {{".a", 1, 2}, {".b", -1, 2}}},
      {"a longer key only", {{".ab", ""}}, ".a", {{".a", -1, 1}}},
      {"a shorter key first", {{".a", ""}, {".ab", ""}}, ".ab", {{".ab", 1, 2}, {".ac", -1, 2}}},
      {"a shorter key only", {{".a", ""}}, ".ab", {{".ab", -1, 1}}},
      {"22 characters, an empty desc", {{k22, ""}}, k22.c_str(), {{k22.c_str(), 0, 1}}},
      {"22 characters and a desc", {{k22, "m1"}}, k22.c_str(), {{k22.c_str(), -1, 1}}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.nazwa);
    Plik p;
    const int n = static_cast<int>(c.lancuch.size());
    for (int i = 0; i < n; ++i) p.dodaj(c.lancuch[i].first, i + 1 < n ? i + 1 : 0, c.lancuch[i].second);
    p.hash[hash(c.slotu)] = 0;
    Baza b;
    b.otworz(p.bajty, p.hash);
    for (const Szukane& s : c.szukane) {
      SCOPED_TRACE(s.key);
      for (const Baza::Szukanie& x : {b.szukaj(s.key), b.przejdz(s.key)}) {
        EXPECT_EQ(x.glowa, s.glowa);
        EXPECT_EQ(x.odczyty, s.odczyty);
      }
    }
  }
}

// Every slot leading into one long chain: indexing would walk it once per
// slot, so the base is walked instead, with the same answers.
TEST(ResidentBaseTest, EntangledChainsAreWalked) {
  Plik p;
  std::vector<std::string> klucze;
  for (int i = 0; i < 200; ++i) {
    klucze.push_back("k" + std::to_string(i));
    p.dodaj(klucze.back(), i + 1 < 200 ? i + 1 : 0);
  }
  for (std::int32_t& s : p.hash) s = 0;
  porownaj(p, klucze);
}

}  // namespace
}  // namespace kep
