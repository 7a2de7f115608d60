#include "dictionary/collation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep {
namespace {

// Bytes as hex escapes: b1 ą, e6 ć, b3 ł, f1 ń, f3 ó, b6 ś, bc ź, bf ż,
// a1 Ą, e9 é.
struct Para {
  const char* a;
  const char* b;
  int wynik;
};

const Para kPary[] = {
    {"", "", 0},
    {"ab", "a", 1},
    {"a", "ab", -1},
    {"a", "\xb1", -1},
    {"\xb1", "a", 1},
    {"\xb1", "b", -1},
    {"x", "\xb1", 1},
    {"\xf3", "o", 1},
    {"\xf3", "p", -1},
    {"\xb3", "\xf1", -1},
    {"\xb6", "\xb1", 1},
    {"z", "\xbc", -1},
    {"\xbc", "\xbf", -1},
    {"\xbf", "zz", 1},
    {"lx", "\xb3", -1},
    {"\xb1", "B", -1},
    {"\xe6", "B", 1},
    {"\xb1", "1", -128},
    {"1", "\xb1", 128},
    {"\xb1", " ", -111},
    {"\xe9", "a", -120},
    {"\xb1", "\xa1", 16},
    {"\xbc", "{", -191},
    {"\xbf", "\xff", 1},
};

TEST(StringcmpTest, RuleTableGivesExactValues) {
  for (const Para& p : kPary)
    EXPECT_EQ(stringcmp(p.a, p.b), p.wynik) << "\"" << p.a << "\" vs \"" << p.b << "\"";
}

// On lower-case ASCII and Polish letters the order is the Polish alphabet,
// and a word sorts before its extensions.
TEST(StringcmpTest, PolishAlphabetIsAStrictOrder) {
  const std::vector<std::string> alfabet = {
      "a", "\xb1", "b", "c", "\xe6", "d", "e", "\xea", "f", "g", "h", "i",
      "j", "k", "l", "\xb3", "m", "n", "\xf1", "o", "\xf3", "p", "q", "r",
      "s", "\xb6", "t", "u", "v", "w", "x", "y", "z", "\xbc", "\xbf"};
  ASSERT_EQ(alfabet.size(), 35u);
  for (std::size_t i = 0; i < alfabet.size(); ++i) {
    for (std::size_t j = 0; j < alfabet.size(); ++j) {
      const int r = stringcmp(alfabet[i].c_str(), alfabet[j].c_str());
      const int znak = (i > j) - (i < j);
      EXPECT_EQ((r > 0) - (r < 0), znak) << i << " " << j;
      // The first letter decides; what follows does not.
      const std::string a = alfabet[i] + "\xbf";
      const std::string b = alfabet[j] + "a";
      const int r2 = stringcmp(a.c_str(), b.c_str());
      if (i != j) {
        EXPECT_EQ((r2 > 0) - (r2 < 0), znak) << i << " " << j;
      }
    }
    const std::string dluzszy = alfabet[i] + "a";
    EXPECT_EQ(stringcmp(alfabet[i].c_str(), dluzszy.c_str()), -1);
  }
}

}  // namespace
}  // namespace kep
