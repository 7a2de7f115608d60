// The table of spellings: keys and their readings encoded and found again,
// from bytes and from a file; keys it lacks; every cut and every changed bit
// of its header refused at open; and tables whose header is sound but whose
// slots, readings, indices and offsets point anywhere, which open and never
// yield a text from outside their bytes (the tests run under
// AddressSanitizer in CI, where any read past the bytes fails them).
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
const Odczyty kBrak = {"absent"};
constexpr std::uint32_t kOstatni = 0x80000000u;

// The readings of klucz as "spelling|lemma|code|gram", or kBrak when the
// table has no such key. Where a range is given, the lemma, code and gram
// of each must lie inside it (the spelling is made in the reader's own
// buffer).
Odczyty szukaj(const Pisownia& p, std::string_view klucz, const unsigned char* od = nullptr,
               const unsigned char* do_ = nullptr) {
  Odczyty v;
  const bool jest = p.szukaj(klucz, [&](const Pisownia::Odczyt& o) {
    if (od != nullptr)
      for (std::string_view t : {o.lemat, o.kod, o.gram}) {
        const auto* a = reinterpret_cast<const unsigned char*>(t.data());
        EXPECT_TRUE(a >= od && a + t.size() <= do_) << "a text outside the table's bytes";
      }
    v.push_back(std::string(o.pisownia) + "|" + std::string(o.lemat) + "|" + std::string(o.kod) + "|" +
                std::string(o.gram));
  });
  EXPECT_EQ(jest, p.ma(klucz)) << klucz;
  return jest ? v : kBrak;
}

// Where the parts of a table lie, read from its header.
struct Uklad {
  std::uint32_t k, s, r, z, c, t;
  std::size_t sloty = 48, odczyty, zlematu, pary, teksty;
  explicit Uklad(const std::vector<unsigned char>& x)
      : k(get32(x.data() + 12)),
        s(get32(x.data() + 16)),
        r(get32(x.data() + 20)),
        z(get32(x.data() + 24)),
        c(get32(x.data() + 28)),
        t(get32(x.data() + 32)) {
    odczyty = sloty + 8 * std::size_t{s};
    zlematu = odczyty + 12 * std::size_t{r};
    pary = zlematu + 8 * std::size_t{z};
    teksty = pary + 8 * std::size_t{c};
  }
  std::size_t slot(std::size_t i) const { return sloty + 8 * i; }
  std::size_t odczyt(std::size_t i) const { return odczyty + 12 * i; }
  std::size_t spelling(std::size_t i) const { return zlematu + 8 * i; }
  std::size_t para(std::size_t i) const { return pary + 8 * i; }
  // The one slot that holds the hash of klucz.
  std::size_t slotklucza(const std::vector<unsigned char>& x, std::string_view klucz) const {
    std::size_t ktory = s;
    for (std::size_t i = 0; i < s; ++i)
      if (get32(x.data() + slot(i)) != 0 && get32(x.data() + slot(i) + 4) == hashpisowni(klucz)) {
        EXPECT_EQ(ktory, s) << "two slots of " << klucz;
        ktory = i;
      }
    EXPECT_LT(ktory, s) << "no slot of " << klucz;
    return ktory;
  }
};

// The first keys "k<n>" whose first slot in a table of s slots is slot.
std::vector<std::string> zeslotem(std::uint32_t slot, std::uint32_t s, std::size_t ile) {
  std::vector<std::string> v;
  for (int i = 0; v.size() < ile; ++i) {
    std::string k = "k" + std::to_string(i);
    if ((hashpisowni(k) & (s - 1)) == slot) v.push_back(k);
  }
  return v;
}

// Two keys of one FNV-1a hash.
const char* const kTenSamHash[2] = {"k32728", "k261234"};

TEST(PisowniaTest, RoundTripFromBytesAndFromAFile) {
  ASSERT_EQ(hashpisowni(kTenSamHash[0]), hashpisowni(kTenSamHash[1]));
  const std::string a(255, 'a'), wa(255, 'A'), b(255, 'b'), c(255, 'c'), d(300, 'd');
  const std::string a256 = a + "a", za256 = "-" + a, ab = a.substr(0, 200) + std::string(55, 'b');
  // Twelve keys given, ten with readings kept (one of them twice): sixteen
  // slots. The first two keys start in the last slot, so that the second
  // wraps round to slot 0, and a third that the table lacks passes both.
  const std::vector<std::string> ostatni = zeslotem(15, 16, 3);
  const std::string wielka = "K" + ostatni[1].substr(1);
  const std::vector<HasloPisowni> hasla = {
      {ostatni[0], {{ostatni[0], "L0", "c0", "g0"}}},
      {ostatni[1], {{wielka, "l1", "c1", "g1"}}},
      {"polska", {{"Polska", "Polska", "subst0", "subst:sg:nom:f"}, {"polska", "polski", "adj", "adj:sg:nom:f:pos"}}},
      {"pusty", {}},
      {"email", {{"e-mail", "e-mail", "subst", "subst:m3"}, {"E-Mail", "e-mail", "subst", "subst:m3"}}},
      {"łódź", {{"ŁÓDŹ", "Łódź", "subst", "subst:f"}}},
      // Spellings sharing nothing with their lemmas, longer than them.
      {"jest", {{"jest", "być", "fin", "fin:sg:ter"}, {"JEST", "", "x", "y"}, {"je-st", "j", "x", "y"}}},
      // Readings of other keys (the key as given is the spelling's only
      // when it is in lower case without hyphens): all left out.
      {"dom", {{"domy", "dom", "subst", "pl"}, {"do", "dom", "x", "y"}, {"dom ", "dom", "x", "y"}}},
      {kTenSamHash[0], {{kTenSamHash[0], "X", "c", "g"}}},
      // Long texts: 255 bytes kept; a longer code or gram cut to 255, a
      // longer spelling or lemma left out; empty texts.
      {a,
       {{wa, b, c, d},
        {a, "", "", ""},
        {za256, a, "x", "y"},
        {a, a256, "x", "y"},
        {a, ab, "", "g"}}},
      // Given again: the first readings stay.
      {"polska", {{"POLSKA", "Polska", "x", "y"}}},
      {kTenSamHash[1], {{kTenSamHash[1], "Y", "c", "g"}}},
  };
  const std::map<std::string, Odczyty> oczekiwane = {
      {"polska", {"Polska|Polska|subst0|subst:sg:nom:f", "polska|polski|adj|adj:sg:nom:f:pos"}},
      {"email", {"e-mail|e-mail|subst|subst:m3", "E-Mail|e-mail|subst|subst:m3"}},
      {"łódź", {"ŁÓDŹ|Łódź|subst|subst:f"}},
      {"jest", {"jest|być|fin|fin:sg:ter", "JEST||x|y", "je-st|j|x|y"}},
      {ostatni[0], {ostatni[0] + "|L0|c0|g0"}},
      {ostatni[1], {wielka + "|l1|c1|g1"}},
      {kTenSamHash[0], {std::string(kTenSamHash[0]) + "|X|c|g"}},
      {kTenSamHash[1], {std::string(kTenSamHash[1]) + "|Y|c|g"}},
      {a, {wa + "|" + b + "|" + c + "|" + std::string(255, 'd'), a + "|||",
           a + "|" + ab + "||g"}},
  };
  const std::vector<std::string> nieobecne = {
      "", "pols", "polskaa", "Polska", "POLSKA", "e-mail", "łodź", "ŁÓDŹ", "pusty", "dom", "domy", ostatni[2],
      a.substr(1), a256};

  const std::vector<unsigned char> bajty = kodujpisownie(hasla);
  ASSERT_GE(bajty.size(), 48u);
  const Uklad u(bajty);
  EXPECT_EQ(std::string(bajty.begin(), bajty.begin() + 8), "KEP99PIS");
  EXPECT_EQ(get32(bajty.data() + 8), 1u);
  EXPECT_EQ(u.k, 9u);
  ASSERT_EQ(u.s, 16u);  // the slots the keys were chosen for
  EXPECT_EQ(bajty[16], 16);  // little-endian
  EXPECT_EQ(get32(bajty.data() + 36), 0u);
  EXPECT_EQ(get32(bajty.data() + 40), crc32(bajty.data(), 40));
  EXPECT_EQ(get32(bajty.data() + 44), 0u);
  EXPECT_EQ(bajty.size(), u.teksty + u.t);
  ASSERT_EQ(u.slotklucza(bajty, ostatni[0]), 15u);
  ASSERT_EQ(u.slotklucza(bajty, ostatni[1]), 0u);

  auto sprawdz = [&](const Pisownia& p) {
    EXPECT_FALSE(p.pusta());
    EXPECT_FALSE(p.cala());
    for (const auto& [k, v] : oczekiwane) EXPECT_EQ(szukaj(p, k), v) << k;
    for (const std::string& k : nieobecne) EXPECT_EQ(szukaj(p, k), kBrak) << k;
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
  // A file cut short, an empty file, and a directory.
  const std::string krotki = s.path("krotki"), pusty = s.path("pusty");
  test::writefile(krotki, std::string(bajty.begin(), bajty.end() - 1));
  test::writefile(pusty, "");
  for (const std::string& sciezka : {krotki, pusty, s.dir()}) {
    Pisownia p;
    const int fd = ::open(sciezka.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(p.otworz(fd)) << sciezka;
    ::close(fd);
    EXPECT_TRUE(p.pusta());
    EXPECT_FALSE(p.ma("polska"));
  }
}

TEST(PisowniaTest, AKeyIsFoundByItsSpellingNotByItsHash) {
  // Only one of two keys of one hash in the table: the other is given with
  // the first one's spelling only.
  const std::vector<unsigned char> bajty = kodujpisownie({
      {kTenSamHash[0], {{kTenSamHash[0], "X", "c", "g"}}},
      {"kot", {{"KOT", "Kot", "subst", "g"}}},
      {kTenSamHash[1], {{kTenSamHash[0], "X", "c", "g"}}},
  });
  Pisownia p;
  ASSERT_TRUE(p.wez(bajty));
  EXPECT_EQ(szukaj(p, kTenSamHash[0]), Odczyty{std::string(kTenSamHash[0]) + "|X|c|g"});
  EXPECT_EQ(szukaj(p, kTenSamHash[1]), kBrak);
  EXPECT_EQ(szukaj(p, "kot"), Odczyty{"KOT|Kot|subst|g"});
}

TEST(PisowniaTest, EmptyTableAndTheWholeFlag) {
  const std::vector<HasloPisowni> jeden = {{"kot", {{"kot", "kot", "subst", "g"}}}};
  for (bool calosc : {false, true}) {
    SCOPED_TRACE(calosc);
    const std::vector<unsigned char> pusta = kodujpisownie({}, calosc);
    EXPECT_EQ(pusta.size(), 48u + 8 * 2);
    EXPECT_EQ(get32(pusta.data() + 36), calosc ? 1u : 0u);
    Pisownia p;
    ASSERT_TRUE(p.wez(pusta));
    EXPECT_TRUE(p.pusta());
    EXPECT_EQ(p.cala(), calosc);
    for (const char* k : {"", "a", "kot"}) EXPECT_EQ(szukaj(p, k), kBrak) << k;
    ASSERT_TRUE(p.wez(kodujpisownie(jeden, calosc)));
    EXPECT_FALSE(p.pusta());
    EXPECT_EQ(p.cala(), calosc);
    EXPECT_EQ(szukaj(p, "kot"), Odczyty{"kot|kot|subst|g"});
  }
}

// A small table: keys of one and of two readings, a spelling other than its
// lemma, and one of 255 bytes whose lemma is its lower case.
const std::string kDlugi(255, 'a');

std::vector<unsigned char> male(bool calosc = false) {
  return kodujpisownie({{"dom", {{"Dom", "Dom", "subst", "g1"}, {"dom", "dom", "subst", "g2"}}},
                        {"kot", {{"KOT", "Kot", "subst", "g3"}}},
                        {"pies", {{"Pies", "pies", "adj", "g4"}, {"pies", "pies", "subst", "g5"}}},
                        {kDlugi, {{std::string(255, 'A'), kDlugi, "x", "y"}}}},
                       calosc);
}

TEST(PisowniaTest, EveryCutAndEveryHeaderBitRefused) {
  // The whole flag set, so that a refusal is seen to clear it.
  const std::vector<unsigned char> dobre = male(true);
  Pisownia p;
  auto odrzucona = [&](std::vector<unsigned char> x) {
    EXPECT_TRUE(p.wez(dobre));
    const bool wzieta = p.wez(std::move(x));
    return !wzieta && p.pusta() && !p.cala() && !p.ma("dom");
  };
  for (std::size_t n = 0; n < dobre.size(); ++n)
    EXPECT_TRUE(odrzucona(std::vector<unsigned char>(dobre.begin(), dobre.begin() + static_cast<long>(n)))) << n;
  std::vector<unsigned char> dluzsze = dobre;
  dluzsze.push_back(0);
  EXPECT_TRUE(odrzucona(dluzsze));
  for (std::size_t bit = 0; bit < 48 * 8; ++bit) {
    std::vector<unsigned char> x = dobre;
    x[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    EXPECT_TRUE(odrzucona(x)) << "byte " << bit / 8 << " bit " << bit % 8;
  }
}

TEST(PisowniaTest, HeaderFieldsRefusedEachOnItsOwn) {
  const std::vector<unsigned char> dobre = male();
  const Uklad u(dobre);
  ASSERT_EQ(u.s, 8u);
  // Fields rewritten and the checksum made right again, so that the check
  // of each field stands alone.
  auto zmien = [&](std::vector<std::pair<std::size_t, std::uint32_t>> pola) {
    std::vector<unsigned char> x = dobre;
    for (const auto& [pole, v] : pola) put32(x.data() + pole, v);
    put32(x.data() + 40, crc32(x.data(), 40));
    return x;
  };
  const struct {
    const char* co;
    std::vector<unsigned char> bajty;
    bool wzieta;
  } przypadki[] = {
      {"the version rewritten as it was", zmien({{8, 1}}), true},
      {"one slot more than keys", zmien({{12, u.s - 1}}), true},
      {"magic", zmien({{4, 0}}), false},
      {"version 0", zmien({{8, 0}}), false},
      {"version 2", zmien({{8, 2}}), false},
      {"as many keys as slots", zmien({{12, u.s}}), false},
      // Fewer slots, the texts longer by as many bytes: the sizes add up.
      {"slots not a power of two", zmien({{16, 6}, {32, u.t + 16}}), false},
      {"one slot", zmien({{12, 0}, {16, 1}, {32, u.t + 56}}), false},
      {"no slots", zmien({{12, 0}, {16, 0}, {32, u.t + 64}}), false},
      {"a flag other than whole", zmien({{36, 2}}), false},
      {"the word after the checksum", zmien({{44, 1}}), false},
      {"one reading more", zmien({{20, u.r + 1}}), false},
      {"one spelling fewer", zmien({{24, u.z - 1}}), false},
      {"one pair more", zmien({{28, u.c + 1}}), false},
      {"a text byte more", zmien({{32, u.t + 1}}), false},
      {"a text byte fewer", zmien({{32, u.t - 1}}), false},
      // Counts that would add up in 32 bits.
      {"2^30 readings more", zmien({{20, u.r + (1u << 30)}}), false},
      {"2^29 spellings more", zmien({{24, u.z + (1u << 29)}}), false},
      {"2^29 pairs more", zmien({{28, u.c + (1u << 29)}}), false},
      {"2^32 - 1 text bytes", zmien({{32, 0xFFFFFFFFu}}), false},
  };
  for (const auto& z : przypadki) {
    Pisownia p;
    ASSERT_TRUE(p.wez(dobre));
    EXPECT_EQ(p.wez(z.bajty), z.wzieta) << z.co;
    EXPECT_EQ(p.ma("dom"), z.wzieta) << z.co;
  }
}

TEST(PisowniaTest, FlippedBitsPastTheHeaderNeverReadOutside) {
  const std::vector<unsigned char> dobre = male();
  const Uklad u(dobre);
  std::vector<std::string> klucze = {"", "dom", "kot", "pies", kDlugi, "x"};
  // Every text of the table, as a key too.
  for (std::size_t p = u.teksty; p < dobre.size(); p += 1 + dobre[p])
    klucze.emplace_back(dobre.begin() + static_cast<long>(p) + 1, dobre.begin() + static_cast<long>(p + 1 + dobre[p]));
  for (std::size_t bit = 48 * 8; bit < dobre.size() * 8; ++bit) {
    std::vector<unsigned char> x = dobre;
    x[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    const unsigned char* od = x.data();
    const unsigned char* do_ = od + x.size();
    Pisownia p;
    ASSERT_TRUE(p.wez(std::move(x))) << bit;  // its header and size are sound
    for (const std::string& k : klucze) EXPECT_LE(szukaj(p, k, od, do_).size(), u.r) << bit << ": " << k;
  }
}

TEST(PisowniaTest, SlotsIndicesAndOffsetsOutsideGiveNothingOutside) {
  const std::vector<unsigned char> dobre = male();
  const Uklad u(dobre);
  const std::string a257(257, 'a'), a510(510, 'a');
  const std::string dlugi = std::string(255, 'A') + "|" + kDlugi + "|x|y";
  const std::map<std::string, Odczyty> wszystkie = {
      {"dom", {"Dom|Dom|subst|g1", "dom|dom|subst|g2"}},
      {"kot", {"KOT|Kot|subst|g3"}},
      {"pies", {"Pies|pies|adj|g4", "pies|pies|subst|g5"}},
      {kDlugi, {dlugi}},
      {a257, kBrak},
      {a510, kBrak},
  };
  // The readings in the keys' order: dom 0 and 1, kot 2, pies 3 and 4, the
  // long key 5.
  ASSERT_EQ(u.r, 6u);
  const std::size_t dom = u.slotklucza(dobre, "dom"), dlugislot = u.slotklucza(dobre, kDlugi);
  ASSERT_EQ(get32(dobre.data() + u.slot(dom)), 1u);
  ASSERT_EQ(get32(dobre.data() + u.slot(u.slotklucza(dobre, "kot"))), 3u);
  ASSERT_EQ(get32(dobre.data() + u.slot(dlugislot)), 6u);
  auto pole = [&](std::size_t gdzie) { return get32(dobre.data() + gdzie); };
  // The spelling from the lemma of kot and of the long key, and the pair of kot.
  const std::size_t zkot = u.spelling(pole(u.odczyt(2) + 4) & ~kOstatni);
  const std::size_t zdlugi = u.spelling(pole(u.odczyt(5) + 4) & ~kOstatni);
  const std::size_t pkot = u.para(pole(u.odczyt(2) + 8));
  ASSERT_EQ(pole(zkot), 2u);  // Kot -> KOT: 2, "OT"
  ASSERT_EQ(pole(zdlugi), 255u);
  // The last text's last byte is a letter: as a length, it runs past the end.
  ASSERT_GT(dobre.back(), 0);

  struct Przypadek {
    const char* co;
    std::vector<std::pair<std::size_t, std::uint32_t>> zmiany;  // (offset, value)
    std::map<std::string, Odczyty> zmienione;                   // the keys whose readings change
  };
  const Przypadek przypadki[] = {
      {"the slot of dom names the reading just past the last", {{u.slot(dom), u.r + 1}}, {{"dom", kBrak}}},
      {"the slot of dom names a reading far past", {{u.slot(dom), 0xFFFFFFFFu}}, {{"dom", kBrak}}},
      {"the slot of dom names the reading of kot", {{u.slot(dom), 3}}, {{"dom", kBrak}}},
      {"the lemma of dom's first reading just past the texts", {{u.odczyt(0), u.t}}, {{"dom", kBrak}}},
      {"the lemma of dom's second reading far past", {{u.odczyt(1), 0xFFFFFFFFu}}, {{"dom", {"Dom|Dom|subst|g1"}}}},
      {"the lemma of dom's second reading at the texts' last byte",
       {{u.odczyt(1), u.t - 1}},
       {{"dom", {"Dom|Dom|subst|g1"}}}},
      {"the spelling of dom's first reading just past the spellings", {{u.odczyt(0) + 4, u.z}}, {{"dom", kBrak}}},
      {"the spelling of dom's second reading past, marked the last",
       {{u.odczyt(1) + 4, u.z | kOstatni}},
       {{"dom", {"Dom|Dom|subst|g1"}}}},
      {"dom's first reading marked its last",
       {{u.odczyt(0) + 4, pole(u.odczyt(0) + 4) | kOstatni}},
       {{"dom", {"Dom|Dom|subst|g1"}}}},
      {"dom's last reading not marked: kot's follows",
       {{u.odczyt(1) + 4, pole(u.odczyt(1) + 4) & ~kOstatni}},
       {{"dom", {"Dom|Dom|subst|g1", "dom|dom|subst|g2", "KOT|Kot|subst|g3"}}}},
      {"the table's last reading not marked", {{u.odczyt(5) + 4, pole(u.odczyt(5) + 4) & ~kOstatni}}, {}},
      {"the pair of kot just past the pairs", {{u.odczyt(2) + 8, u.c}}, {{"kot", {}}}},
      {"the pair of kot far past", {{u.odczyt(2) + 8, 0xFFFFFFFFu}}, {{"kot", {}}}},
      {"the spelling of kot cuts more than its lemma has", {{zkot, 4}}, {{"kot", kBrak}}},
      {"the spelling of kot cuts 2^32 - 1 characters", {{zkot, 0xFFFFFFFFu}}, {{"kot", kBrak}}},
      {"the text of kot's spelling just past the texts", {{zkot + 4, u.t}}, {{"kot", kBrak}}},
      {"the code of kot past the texts", {{pkot, u.t}}, {{"kot", {}}}},
      {"the gram of kot at the texts' last byte", {{pkot + 4, u.t - 1}}, {{"kot", {}}}},
      // Spellings too long to be made, the slot holding the hash of the key
      // they would have.
      {"a spelling of 257 bytes",
       {{zdlugi, 253}, {u.slot(dlugislot) + 4, hashpisowni(a257)}},
       {{kDlugi, kBrak}}},
      {"a spelling of 510 bytes", {{zdlugi, 0}, {u.slot(dlugislot) + 4, hashpisowni(a510)}}, {{kDlugi, kBrak}}},
  };
  for (const Przypadek& z : przypadki) {
    std::vector<unsigned char> x = dobre;
    for (const auto& [gdzie, v] : z.zmiany) put32(x.data() + gdzie, v);
    const unsigned char* od = x.data();
    const unsigned char* do_ = od + x.size();
    Pisownia p;
    ASSERT_TRUE(p.wez(std::move(x))) << z.co;
    std::map<std::string, Odczyty> oczekiwane = wszystkie;
    for (const auto& [k, v] : z.zmienione) oczekiwane[k] = v;
    for (const auto& [k, v] : oczekiwane) EXPECT_EQ(szukaj(p, k, od, do_), v) << z.co << ": " << k.substr(0, 20);
  }
}

TEST(PisowniaTest, EverySlotFullAndNoneMatching) {
  // Every slot names the first reading of dom (spelling "Dom"), with the
  // hash of kot or of a key the table never had: the probe of any key runs
  // through all of them and ends.
  const std::vector<unsigned char> dobre = male();
  const Uklad u(dobre);
  for (const char* hash : {"kot", "x"}) {
    std::vector<unsigned char> x = dobre;
    for (std::size_t i = 0; i < u.s; ++i) {
      put32(x.data() + u.slot(i), 1);
      put32(x.data() + u.slot(i) + 4, hashpisowni(hash));
    }
    Pisownia p;
    ASSERT_TRUE(p.wez(std::move(x)));
    for (const std::string& k : {std::string("dom"), std::string("kot"), std::string("x"), std::string(), kDlugi})
      EXPECT_EQ(szukaj(p, k), kBrak) << hash << ": " << k.substr(0, 20);
  }
}

}  // namespace
}  // namespace kep
