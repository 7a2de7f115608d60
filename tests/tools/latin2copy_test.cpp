// Tests of the ISO-8859-2 copy of a source, with which clang builds kep99:
// the copy must give every literal the bytes GCC's -fexec-charset gives it,
// and change nothing else. Sources are written as u8"" literals, so that
// they are UTF-8 under either compiler.
#include "tools/latin2copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kep::narzedzia {
namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string kopia(const std::string& src) {
  std::string out, blad;
  EXPECT_TRUE(latin2kopia(src, out, blad)) << blad;
  return out;
}

TEST(Latin2CopyTest, OrdinaryLiteralsBecomeOctalEscapes) {
  struct Przypadek {
    std::string zrodlo, kopia;
  } const przypadki[] = {
      {u8(u8R"-(pisz("łąka");)-"), R"-(pisz("\263\261ka");)-"},
      {u8(u8R"-(c == 'ż')-"), R"-(c == '\277')-"},
      // An octal escape takes three digits at most: a digit after it stays a digit.
      {u8(u8R"-("ą1")-"), R"-("\2611")-"},
      {u8(u8R"-("\"ą\\" "ó")-"), R"-("\"\261\\" "\363")-"},
      {u8(u8R"-("\u0105\U00000142\x41")-"), R"-("\261\263\x41")-"},
      // NBSP and a C1 control, the edges of the table.
      {u8(u8"\"\u00a0\u0080\""), R"-("\240\200")-"},
      {u8(u8R"-(R"x(aą)b)x")-"), R"-(R"x(a)x" "\261" R"x()b)x")-"},
      {u8(u8R"-(R"(ę)")-"), R"-(R"()" "\352" R"()")-"},
  };
  for (const Przypadek& p : przypadki) EXPECT_EQ(kopia(p.zrodlo), p.kopia) << p.zrodlo;
}

TEST(Latin2CopyTest, EverythingElseStaysAsItIs) {
  const std::string same[] = {
      u8(u8"// komentarz: łąka \"ą\"\nint x;"),
      u8(u8"/* 'ą' \"ż\" */ int y;"),
      u8(u8"// splice \\\n\"ą\" is still the comment\n"),
      u8(u8R"-(auto a = u8"ą"; auto b = u"ą"; auto c = U'ą'; auto d = L"ą"; auto e = u8'a';)-"),
      u8(u8R"-(auto f = u8R"(ą)"; auto g = LR"x(ż)x";)-"),
      // A digit separator is no character literal: the quote after it opens one.
      u8(u8"int n = 1'000'000; // 'ą'\n"),
      u8(u8"double d = 0x1.8p+1'0; const char* s = \"x\";"),
      u8(u8"int zażółć = 0;"),  // an identifier with letters of UTF-8
      "#include \"common/latin2.h\"\n#include <cstdio>\n",
      "\"\\xb3\\261\" '\\''",
  };
  for (const std::string& s : same) EXPECT_EQ(kopia(s), s) << s;
}

TEST(Latin2CopyTest, LiteralNotClosedOnItsLineEndsThere) {
  // "don't" in a directive: the quote opens nothing beyond its line.
  EXPECT_EQ(kopia(u8(u8"#error don't\n\"ą\"\n")), "#error don't\n\"\\261\"\n");
}

TEST(Latin2CopyTest, LineStructureIsKept) {
  const std::string src = u8(u8"a\n\"ą\nb\"\nR\"(\nę\n)\"\n// ż\n");
  const std::string out = kopia(src);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(src.begin(), src.end(), '\n'));
}

TEST(Latin2CopyTest, CharactersWithoutAnIso88592ByteAreRefused) {
  struct Przypadek {
    std::string zrodlo, blad;
  } const przypadki[] = {
      {u8(u8"int a;\n\"€\""), "2: character U+20AC of a literal has no ISO-8859-2 byte"},
      {u8(u8R"-('\u20ac')-"), "1: character U+20AC of a literal has no ISO-8859-2 byte"},
      {"\n\n\"\xc4\"", "3: bytes that are not UTF-8 in a literal"},
      {"\"\xff\"", "1: bytes that are not UTF-8 in a literal"},
      {u8(u8R"-(R"(€)")-"), "1: character U+20AC of a literal has no ISO-8859-2 byte"},
      {u8(u8R"-("\ą")-"), "1: an escape of a character that is not ASCII in a literal"},
  };
  for (const Przypadek& p : przypadki) {
    std::string out, blad;
    EXPECT_FALSE(latin2kopia(p.zrodlo, out, blad)) << p.zrodlo;
    EXPECT_EQ(blad, p.blad) << p.zrodlo;
  }
  // Outside literals they are nobody's business.
  const std::string komentarze = u8(u8"// €\n/* \xff */");
  EXPECT_EQ(kopia(komentarze), komentarze);
}

}  // namespace
}  // namespace kep::narzedzia
