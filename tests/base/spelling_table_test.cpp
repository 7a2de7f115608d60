// The table of spellings: its bytes encoded and found again by key, from
// bytes and from a file; every cut and every changed bit of its header
// refused at open; and a table whose header is sound but whose ranges and
// offsets point anywhere, which opens and never yields a text from outside
// its bytes (the tests run under AddressSanitizer in CI, where any read past
// the bytes fails them).
#include "base/spelling_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using Odczyty = std::vector<std::string>;

std::string pokaz(const Pisownia::Odczyt& o) {
  return std::string(o.pisownia) + "|" + std::string(o.lemat) + "|" + std::string(o.kod) + "|" + std::string(o.gram);
}

// The readings of klucz, or none but "absent" when the table has no such
// key; each text checked to lie inside [od, do_) where a range is given.
Odczyty szukaj(const Pisownia& p, std::string_view klucz, const unsigned char* od = nullptr,
               const unsigned char* do_ = nullptr) {
  Odczyty v;
  const bool jest = p.szukaj(klucz, [&](const Pisownia::Odczyt& o) {
    if (od != nullptr)
      for (std::string_view t : {o.pisownia, o.lemat, o.kod, o.gram}) {
        const auto* a = reinterpret_cast<const unsigned char*>(t.data());
        EXPECT_TRUE(a >= od && a + t.size() <= do_) << "a text outside the table's bytes";
      }
    v.push_back(pokaz(o));
  });
  EXPECT_EQ(jest, p.ma(klucz)) << klucz;
  if (!jest) return {"absent"};
  return v;
}

// Keys that fall into the bucket of wzor in a table of b buckets, other
// than wzor, the first ile found.
std::vector<std::string> wtymkuble(std::string_view wzor, std::uint32_t b, int ile) {
  std::vector<std::string> v;
  const std::uint32_t kb = hashpisowni(wzor) & (b - 1);
  for (int i = 0; static_cast<int>(v.size()) < ile; ++i) {
    std::string k = "k" + std::to_string(i);
    if ((hashpisowni(k) & (b - 1)) == kb) v.push_back(k);
  }
  return v;
}

TEST(PisowniaTest, RoundTripFromBytesAndFromAFile) {
  const std::string a(255, 'a'), b(255, 'b'), c(255, 'c'), d(300, 'd');
  // Five keys: eight buckets, "polska" sharing its own with two others.
  const std::vector<std::string> obok = wtymkuble("polska", 8, 3);
  const std::vector<HasloPisowni> hasla = {
      {"polska", {{"Polska", "Polska", "subst0", "subst:sg:nom:f"}, {"polska", "polski", "adj", "adj:sg:nom:f:pos"}}},
      {obok[0], {{"K0", "k0", "x", "y"}}},
      {"pusty", {}},
      {"dlugi", {{"", "", "", ""}, {a, b, c, d}, {"", a, "", b}}},
      {obok[1], {{"k1", "K1", "y", "x"}}},
  };
  const std::map<std::string, Odczyty> oczekiwane = {
      {"polska", {"Polska|Polska|subst0|subst:sg:nom:f", "polska|polski|adj|adj:sg:nom:f:pos"}},
      {obok[0], {"K0|k0|x|y"}},
      {"pusty", {}},
      {"dlugi", {"|||", a + "|" + b + "|" + c + "|" + std::string(255, 'd'), "|" + a + "||" + b}},
      {obok[1], {"k1|K1|y|x"}},
  };
  const std::vector<unsigned char> bajty = kodujpisownie(hasla);
  ASSERT_GE(bajty.size(), 32u);
  EXPECT_EQ(std::string(bajty.begin(), bajty.begin() + 8), "KEP99PIS");
  EXPECT_EQ(get32(bajty.data() + 8), 1u);
  EXPECT_EQ(get32(bajty.data() + 12), 5u);
  ASSERT_EQ(get32(bajty.data() + 16), 8u);  // the buckets the keys were chosen for
  EXPECT_EQ(get32(bajty.data() + 20), 7u);
  EXPECT_EQ(bajty[12], 5);  // little-endian
  EXPECT_EQ(get32(bajty.data() + 28), crc32(bajty.data(), 28));

  const std::vector<std::string> nieobecne = {"", "pols", "polskaa", "Polska", "dlug", "pusty ", obok[2]};
  auto sprawdz = [&](const Pisownia& p) {
    EXPECT_FALSE(p.pusta());
    for (const auto& [k, v] : oczekiwane) EXPECT_EQ(szukaj(p, k), v) << k;
    for (const std::string& k : nieobecne) EXPECT_EQ(szukaj(p, k), Odczyty{"absent"}) << k;
  };
  {
    SCOPED_TRACE("bytes");
    Pisownia p;
    ASSERT_TRUE(p.wez(bajty));
    sprawdz(p);
  }
  test::Scratch s;
  const std::string plik = s.path("pisownia.kep");
  test::writefile(plik, std::string(bajty.begin(), bajty.end()));
  {
    SCOPED_TRACE("file");
    Pisownia p;
    const int fd = ::open(plik.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(p.otworz(fd));
    ::close(fd);  // the mapping outlives the descriptor
    sprawdz(p);
  }
  // A file that is no whole table, and no file at all.
  test::writefile(plik, std::string(bajty.begin(), bajty.end() - 1));
  for (const std::string& sciezka : {plik, s.dir()}) {
    Pisownia p;
    const int fd = ::open(sciezka.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(p.otworz(fd)) << sciezka;
    ::close(fd);
    EXPECT_TRUE(p.pusta());
    EXPECT_FALSE(p.ma("polska"));
  }
}

TEST(PisowniaTest, EmptyTableOpensAndFindsNothing) {
  const std::vector<unsigned char> bajty = kodujpisownie({});
  EXPECT_EQ(bajty.size(), 32u + 4 * 2 + 8);
  Pisownia p;
  ASSERT_TRUE(p.wez(bajty));
  EXPECT_TRUE(p.pusta());
  for (const char* k : {"", "a", "polska"}) EXPECT_EQ(szukaj(p, k), Odczyty{"absent"}) << k;
}

// Where the parts of a table lie, read from its header.
struct Uklad {
  std::uint32_t k, b, r, t;
  std::size_t kubly, klucze, odczyty, teksty;
  explicit Uklad(const std::vector<unsigned char>& x)
      : k(get32(x.data() + 12)), b(get32(x.data() + 16)), r(get32(x.data() + 20)), t(get32(x.data() + 24)) {
    kubly = 32;
    klucze = kubly + 4 * (b + 1);
    odczyty = klucze + 8 * (std::size_t{k} + 1);
    teksty = odczyty + 16 * std::size_t{r};
  }
  // The entry of key j and its text, as the encoder wrote them.
  std::size_t haslo(std::size_t j) const { return klucze + 8 * j; }
  std::string klucz(const std::vector<unsigned char>& x, std::size_t j) const {
    const std::size_t p = teksty + get32(x.data() + haslo(j));
    return std::string(x.begin() + static_cast<long>(p) + 1, x.begin() + static_cast<long>(p) + 1 + x[p]);
  }
};

const std::vector<HasloPisowni>& male() {
  static const std::vector<HasloPisowni> h = {
      {"dom", {{"Dom", "Dom", "subst", "g1"}, {"dom", "dom", "subst", "g2"}}},
      {"kot", {{"KOT", "Kot", "subst", "g3"}}},
      {"pies", {{"Pies", "pies", "adj", "g4"}, {"pies", "pies", "subst", "g5"}}},
  };
  return h;
}

TEST(PisowniaTest, EveryCutAndEveryHeaderBitRefused) {
  const std::vector<unsigned char> dobre = kodujpisownie(male());
  Pisownia p;
  for (std::size_t n = 0; n < dobre.size(); ++n) {
    ASSERT_TRUE(p.wez(dobre));
    EXPECT_FALSE(p.wez(std::vector<unsigned char>(dobre.begin(), dobre.begin() + static_cast<long>(n)))) << n;
    EXPECT_TRUE(p.pusta()) << n;
    EXPECT_FALSE(p.ma("dom")) << n;
  }
  for (std::size_t bit = 0; bit < 32 * 8; ++bit) {
    std::vector<unsigned char> x = dobre;
    x[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    ASSERT_TRUE(p.wez(dobre));
    EXPECT_FALSE(p.wez(x)) << "byte " << bit / 8 << " bit " << bit % 8;
    EXPECT_FALSE(p.ma("dom"));
  }
}

TEST(PisowniaTest, HeaderFieldsRefusedEachOnItsOwn) {
  const std::vector<unsigned char> dobre = kodujpisownie(male());
  const Uklad u(dobre);
  ASSERT_EQ(u.b, 4u);
  // Fields rewritten and the checksum made right again, so that the check
  // of each field stands alone.
  auto zmien = [&](std::vector<std::pair<std::size_t, std::uint32_t>> pola) {
    std::vector<unsigned char> x = dobre;
    for (const auto& [pole, v] : pola) put32(x.data() + pole, v);
    put32(x.data() + 28, crc32(x.data(), 28));
    return x;
  };
  Pisownia p;
  EXPECT_TRUE(p.wez(zmien({{8, 1}})));  // the rewriting itself is right
  std::vector<unsigned char> crc = dobre;
  crc[28] ^= 1;
  const struct {
    const char* co;
    std::vector<unsigned char> bajty;
  } zle[] = {
      {"magic", zmien({{4, 0}})},
      {"version 0", zmien({{8, 0}})},
      {"version 2", zmien({{8, 2}})},
      {"header checksum", crc},
      {"one key more", zmien({{12, u.k + 1}})},
      {"one reading fewer", zmien({{20, u.r - 1}})},
      {"a text byte more", zmien({{24, u.t + 1}})},
      // Fewer buckets, the texts longer by as many bytes: the sizes add up.
      {"buckets not a power of two", zmien({{16, 3}, {24, u.t + 4}})},
      {"no buckets", zmien({{16, 0}, {24, u.t + 16}})},
      // Sizes that would add up in 32 bits.
      {"2^28 readings more", zmien({{20, u.r + (1u << 28)}})},
      {"2^29 keys more", zmien({{12, u.k + (1u << 29)}})},
  };
  for (const auto& z : zle) {
    ASSERT_TRUE(p.wez(dobre));
    EXPECT_FALSE(p.wez(z.bajty)) << z.co;
    EXPECT_FALSE(p.ma("dom")) << z.co;
  }
}

TEST(PisowniaTest, FlippedBitsPastTheHeaderNeverReadOutside) {
  const std::vector<unsigned char> dobre = kodujpisownie(male());
  std::vector<std::string> klucze = {"", "dom", "kot", "pies", "x"};
  // Every text of the table, as a key too.
  const Uklad u(dobre);
  for (std::size_t p = u.teksty; p < dobre.size(); p += 1 + dobre[p])
    klucze.emplace_back(dobre.begin() + static_cast<long>(p) + 1, dobre.begin() + static_cast<long>(p + 1 + dobre[p]));
  for (std::size_t bit = 32 * 8; bit < dobre.size() * 8; ++bit) {
    std::vector<unsigned char> x = dobre;
    x[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    const unsigned char* od = x.data();
    const unsigned char* do_ = od + x.size();
    Pisownia p;
    ASSERT_TRUE(p.wez(std::move(x))) << bit;  // its header and size are sound
    for (const std::string& k : klucze) EXPECT_LE(szukaj(p, k, od, do_).size(), u.r) << bit << ": " << k;
  }
}

TEST(PisowniaTest, RangesAndOffsetsOutsideGiveNothingOutside) {
  const std::vector<unsigned char> dobre = kodujpisownie(male());
  const Uklad u(dobre);
  const std::map<std::string, Odczyty> wszystkie = {
      {"dom", {"Dom|Dom|subst|g1", "dom|dom|subst|g2"}},
      {"kot", {"KOT|Kot|subst|g3"}},
      {"pies", {"Pies|pies|adj|g4", "pies|pies|subst|g5"}},
  };
  // The keys lie each in a bucket of its own, in this order.
  ASSERT_EQ(u.b, 4u);
  const std::uint32_t kubel = hashpisowni("pies") & 3;
  ASSERT_EQ(hashpisowni("kot") & 3, kubel - 1);
  ASSERT_EQ(hashpisowni("dom") & 3, kubel + 1);
  const std::size_t kot = 0, dom = 2;
  ASSERT_EQ(u.klucz(dobre, kot), "kot");
  ASSERT_EQ(u.klucz(dobre, dom), "dom");
  // The first reading of "dom".
  const std::uint32_t pierwszy = get32(dobre.data() + u.haslo(dom) + 4);
  const std::size_t odczyt = u.odczyty + 16 * std::size_t{pierwszy};

  struct Przypadek {
    const char* co;
    std::vector<std::pair<std::size_t, std::uint32_t>> zmiany;  // (offset, value)
    std::map<std::string, Odczyty> zmienione;                   // the keys whose readings change
  };
  const Przypadek przypadki[] = {
      {"the last bucket ends past the keys", {{u.kubly + 4 * u.b, 0xFFFFFFFFu}}, {}},
      {"the bucket of pies ends past the keys, the next starts there",
       {{u.kubly + 4 * (kubel + 1), 0xFFFFFFFFu}},
       {{"dom", {"absent"}}}},
      {"the bucket of pies starts past the keys", {{u.kubly + 4 * kubel, u.k + 5}}, {{"pies", {"absent"}}}},
      {"the bucket of pies starts after it ends",
       {{u.kubly + 4 * kubel, u.k}, {u.kubly + 4 * (kubel + 1), 0}},
       {{"pies", {"absent"}}}},
      {"the text of dom just past the texts", {{u.haslo(dom), u.t}}, {{"dom", {"absent"}}}},
      {"the text of dom far past the texts", {{u.haslo(dom), 0xFFFFFFFFu}}, {{"dom", {"absent"}}}},
      {"the text of dom at the last byte", {{u.haslo(dom), u.t - 1}}, {{"dom", {"absent"}}}},
      {"the readings of kot start past the readings", {{u.haslo(kot) + 4, 0xFFFFFFFFu}}, {{"kot", {}}}},
      {"the readings of dom start at their end, those of pies end there",
       {{u.haslo(dom) + 4, u.r}},
       {{"dom", {}}, {"pies", {"Pies|pies|adj|g4", "pies|pies|subst|g5", "Dom|Dom|subst|g1", "dom|dom|subst|g2"}}}},
      {"the readings end past the readings", {{u.haslo(u.k) + 4, 0xFFFFFFFFu}}, {}},
      {"the spelling of a reading past the texts",
       {{odczyt, u.t}},
       {{"dom", {"dom|dom|subst|g2"}}}},
      {"the gram of a reading at the last byte",
       {{odczyt + 12, u.t - 1}},
       {{"dom", {"dom|dom|subst|g2"}}}},
      {"the lemma of a reading far past the texts",
       {{odczyt + 4, 0x80000000u}},
       {{"dom", {"dom|dom|subst|g2"}}}},
  };
  // The last text's last byte is a letter: as a length, it runs past the end.
  ASSERT_GT(dobre.back(), 0);
  for (const Przypadek& z : przypadki) {
    std::vector<unsigned char> x = dobre;
    for (const auto& [gdzie, v] : z.zmiany) put32(x.data() + gdzie, v);
    const unsigned char* od = x.data();
    const unsigned char* do_ = od + x.size();
    Pisownia p;
    ASSERT_TRUE(p.wez(std::move(x))) << z.co;
    std::map<std::string, Odczyty> oczekiwane = wszystkie;
    for (const auto& [k, v] : z.zmienione) oczekiwane[k] = v;
    for (const auto& [k, v] : oczekiwane) EXPECT_EQ(szukaj(p, k, od, do_), v) << z.co << ": " << k;
  }
}

}  // namespace
}  // namespace kep
