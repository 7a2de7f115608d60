// Tests of the Latin-2 <-> Unicode table and of UTF-8 decoding. The table
// is checked against the C library's own converter (iconv), character by
// character, both ways.
#include "common/latin2.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace kep {
namespace {

// Converts s with iconv; false when iconv refuses it.
bool przezIconv(const char* z, const char* na, const std::string& s, std::string& w) {
  iconv_t cd = iconv_open(na, z);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << z << " -> " << na;
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = s;
  char out[16];
  char* ip = in.data();
  char* op = out;
  std::size_t il = in.size(), ol = sizeof out;
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
  iconv_close(cd);
  w.assign(out, static_cast<std::size_t>(op - out));
  return ok;
}

std::string utf8(char32_t u) {
  std::string w;
  if (u < 0x80) {
    w += static_cast<char>(u);
  } else if (u < 0x800) {
    w += static_cast<char>(0xC0 | (u >> 6));
    w += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    w += static_cast<char>(0xE0 | (u >> 12));
    w += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    w += static_cast<char>(0x80 | (u & 0x3F));
  }
  return w;
}

TEST(Latin2Test, EveryByteEncodesAsIconvEncodesIt) {
  for (int c = 0; c < 256; ++c) {
    std::string oczekiwany;
    ASSERT_TRUE(przezIconv("ISO-8859-2", "UTF-8", std::string(1, static_cast<char>(c)), oczekiwany)) << c;
    char b[kUtf8Latin2];
    const int n = utf8znaku(static_cast<unsigned char>(c), b);
    EXPECT_EQ(std::string(b, static_cast<std::size_t>(n)), oczekiwany) << "byte " << c;
    EXPECT_EQ(utf8(unikod(static_cast<unsigned char>(c))), oczekiwany) << "byte " << c;
  }
}

TEST(Latin2Test, EveryCodePointBelowU0300AndSomeAboveDecodeAsIconvDecodesThem) {
  std::vector<char32_t> kody;
  for (char32_t u = 0; u < 0x300; ++u) kody.push_back(u);
  for (char32_t u : {0x0300, 0x0401, 0x2013, 0x20AC, 0xFFFD}) kody.push_back(u);
  int ile = 0;
  for (char32_t u : kody) {
    std::string bajt;
    const bool jest = przezIconv("UTF-8", "ISO-8859-2", utf8(u), bajt);
    const int l = zunikodu(u);
    if (jest) {
      ++ile;
      ASSERT_EQ(bajt.size(), 1u);
      EXPECT_EQ(l, static_cast<unsigned char>(bajt[0])) << "U+" << std::hex << static_cast<unsigned>(u);
    } else {
      EXPECT_EQ(l, -1) << "U+" << std::hex << static_cast<unsigned>(u);
    }
  }
  EXPECT_EQ(ile, 256);  // every byte is reached from exactly one code point
}

TEST(Latin2Test, AllUpperCharactersRoundTrip) {
  std::string gora;
  for (int c = 0xA0; c < 0x100; ++c) gora += static_cast<char>(c);
  ASSERT_EQ(gora.size(), 96u);
  const std::string u = doutf8(gora);
  EXPECT_EQ(u.size(), 2 * 96u);  // every one of them takes two bytes
  Utf8Raport r;
  EXPECT_EQ(zutf8(u, &r), gora);
  EXPECT_EQ(r.obce, 0u);
  EXPECT_EQ(r.bledne, 0u);
  EXPECT_EQ(r.pierwszy, std::string_view::npos);
  std::string wszystkie;
  for (int c = 0; c < 256; ++c) wszystkie += static_cast<char>(c);
  EXPECT_EQ(zutf8(doutf8(wszystkie)), wszystkie);
}

TEST(Latin2Test, PolishLetters) {
  // The eighteen letters of the word reader, in the table.
  const char32_t litery[] = {0x104, 0x105, 0x106, 0x107, 0x118, 0x119, 0x141, 0x142, 0x143,
                             0x144, 0xD3,  0xF3,  0x15A, 0x15B, 0x179, 0x17A, 0x17B, 0x17C};
  const unsigned char bajty[] = {0xA1, 0xB1, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1,
                                 0xF1, 0xD3, 0xF3, 0xA6, 0xB6, 0xAC, 0xBC, 0xAF, 0xBF};
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(unikod(bajty[i]), litery[i]);
    EXPECT_EQ(zunikodu(litery[i]), bajty[i]);
  }
}

TEST(Latin2Test, MalformedAndForeignInputIsReplacedAndReported) {
  struct Przypadek {
    std::string we, wy;
    std::size_t obce, bledne, pierwszy;
  } const przypadki[] = {
      {"\xc5\x82\xc4\x85ka", "\xb3\xb1ka", 0, 0, std::string::npos},
      {"a\xc4", "a?", 0, 1, 1},                      // cut short by the end
      {"\xe2\x82\x41", "?A", 0, 1, 0},               // cut short by a letter, which stays
      {"x\x80y", "x?y", 0, 1, 1},                    // a stray continuation byte
      {"\xc0\xaf", "??", 0, 2, 0},                   // C0 never begins a character
      {"\xe0\x80\x80", "???", 0, 3, 0},              // overlong: E0 80 is no beginning
      {"\xed\xa0\x80", "???", 0, 3, 0},              // a surrogate
      {"\xf4\x90\x80\x80", "????", 0, 4, 0},         // above U+10FFFF
      {"\xff\xfe", "??", 0, 2, 0},
      {"z\xe2\x82\xac", "z?", 1, 0, 1},              // the euro sign: no Latin-2 byte
      {"\xf0\x9f\x98\x80!", "?!", 1, 0, 0},          // four bytes, one character
      {"\xc3\xa9\xe2\x80\x93\xc4", "\xe9??", 1, 1, 2},  // é, a dash, a cut
  };
  for (const Przypadek& p : przypadki) {
    Utf8Raport r;
    EXPECT_EQ(zutf8(p.we, &r), p.wy) << p.we;
    EXPECT_EQ(r.obce, p.obce) << p.we;
    EXPECT_EQ(r.bledne, p.bledne) << p.we;
    EXPECT_EQ(r.pierwszy, p.pierwszy) << p.we;
  }
  EXPECT_EQ(zutf8("a\xe2\x82\xac\xff", nullptr, '_'), "a__");
}

TEST(Latin2Test, DecoderCarriesAPartialSequenceBetweenBytes) {
  Utf8Stan s;
  char32_t kod = 0;
  EXPECT_EQ(utf8bajt(s, 0xC5, kod), Utf8Krok::Dalej);
  EXPECT_EQ(s.brakuje, 1);
  EXPECT_EQ(utf8bajt(s, 0xBC, kod), Utf8Krok::Znak);
  EXPECT_EQ(kod, 0x17Cu);  // ż
  EXPECT_EQ(s.brakuje, 0);
  EXPECT_EQ(utf8bajt(s, 0xE2, kod), Utf8Krok::Dalej);
  EXPECT_EQ(utf8bajt(s, 0x82, kod), Utf8Krok::Dalej);
  EXPECT_EQ(utf8bajt(s, '\n', kod), Utf8Krok::Ponow);  // the newline is not taken
  EXPECT_EQ(s.brakuje, 0);
  EXPECT_EQ(utf8bajt(s, '\n', kod), Utf8Krok::Znak);
  EXPECT_EQ(kod, U'\n');
}

}  // namespace
}  // namespace kep
