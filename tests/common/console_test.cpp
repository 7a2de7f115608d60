// Tests of the console's UTF-8 conversion: what the program writes in
// ISO-8859-2 reaches a UTF-8 console as UTF-8, and what is typed there
// reaches the program in ISO-8859-2, a character a byte, in the pieces the
// menus read.
#include "common/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/scratch.h"

namespace kep {
namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class Utf8ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { konsolautf8 = true; }
  void TearDown() override { konsolautf8 = false; }
};

TEST_F(Utf8ConsoleTest, WritingConvertsToUtf8) {
  test::Capture cap;
  pisz("%s %d|", "\xb3\xb1ka", 7);  // "łąka" in ISO-8859-2
  piszznak(0xBF);                   // ż
  piszznak('\n');
  // Longer than the formatting buffer: every byte converted, none lost.
  const std::string dlugi(700, '\xea');  // ę
  pisz("%s", dlugi.c_str());
  std::string oczekiwany = u8(u8"łąka 7|ż\n");
  for (int i = 0; i < 700; ++i) oczekiwany += u8(u8"ę");
  EXPECT_EQ(cap.text(), oczekiwany);
}

TEST_F(Utf8ConsoleTest, MenuPiecesCountCharactersNotBytes) {
  // Nine Polish letters are eighteen bytes of UTF-8 and one piece of a menu
  // line; "ą" after eight letters still fits the piece before it.
  test::Keyboard kbd(u8(u8"ąęółśżźćń\nabcdefghą\nx"));
  char buf[10];
  ASSERT_EQ(czytaj(buf, 10), 1);
  EXPECT_STREQ(buf, "\xb1\xea\xf3\xb3\xb6\xbf\xbc\xe6\xf1");
  ASSERT_EQ(czytaj(buf, 10), 1);
  EXPECT_STREQ(buf, "\n");
  ASSERT_EQ(czytaj(buf, 10), 1);
  EXPECT_STREQ(buf, "abcdefgh\xb1");
  ASSERT_EQ(czytaj(buf, 10), 1);
  EXPECT_STREQ(buf, "\n");
  ASSERT_EQ(czytaj(buf, 10), 1);  // the last line without its newline
  EXPECT_STREQ(buf, "x");
  EXPECT_EQ(czytaj(buf, 10), 0);
  EXPECT_STREQ(buf, "x");  // left as it was at the end of input
}

TEST_F(Utf8ConsoleTest, CharactersWithoutLatin2BytesAndMalformedBytesReadAsQuestionMarks) {
  // The euro sign; a sequence cut short by '%', which is read after it (and
  // can be pushed back, as the word reader does); a stray byte; a sequence
  // cut short by the end of input.
  test::Keyboard kbd(u8(u8"€x") + "\xc4%\x80y\xe2\x82");
  EXPECT_EQ(czytajznak(), '?');
  EXPECT_EQ(czytajznak(), 'x');
  EXPECT_EQ(czytajznak(), '?');
  EXPECT_EQ(czytajznak(), '%');
  EXPECT_EQ(std::ungetc('%', klawiatura), '%');
  EXPECT_EQ(czytajznak(), '%');
  EXPECT_EQ(czytajznak(), '?');
  EXPECT_EQ(czytajznak(), 'y');
  EXPECT_EQ(czytajznak(), '?');
  EXPECT_EQ(czytajznak(), EOF);
}

TEST(ConsoleTest, Iso88592ConsolePassesBytesAsTheyStand) {
  ASSERT_FALSE(konsolautf8);
  test::Keyboard kbd("\xc4\x85\n");
  test::Capture cap;
  pisz("%s", "\xb1");
  char buf[10];
  ASSERT_EQ(czytaj(buf, 10), 1);
  EXPECT_STREQ(buf, "\xc4\x85\n");
  EXPECT_EQ(cap.text(), "\xb1");
}

// ustawkonsole under a given environment, with the console on a terminal
// or not; the environment and the console are put back afterwards.
class ChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("KEP_CONSOLE");
    unsetenv("LC_ALL");
    konsolautf8 = false;
  }
  bool wybor(const char* kepconsole, const char* lcall, bool terminal) {
    if (kepconsole != nullptr)
      setenv("KEP_CONSOLE", kepconsole, 1);
    else
      unsetenv("KEP_CONSOLE");
    setenv("LC_ALL", lcall, 1);
    std::FILE* dawny = ekran;
    std::FILE* f = nullptr;
    int master = -1;
    if (terminal) {
      master = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(master, 0);
      EXPECT_EQ(grantpt(master), 0);
      EXPECT_EQ(unlockpt(master), 0);
      f = std::fopen(ptsname(master), "w");
    } else {
      f = std::tmpfile();
    }
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return false;
    ekran = f;
    ustawkonsole();
    ekran = dawny;
    std::fclose(f);
    if (master >= 0) close(master);
    return konsolautf8;
  }
};

TEST_F(ChoiceTest, TerminalAndLocaleDecideUnlessKepConsoleSays) {
  struct Przypadek {
    const char* kepconsole;
    const char* lcall;
    bool terminal, utf8;
  } const przypadki[] = {
      {nullptr, "C.UTF-8", true, true},
      {nullptr, "C.UTF-8", false, false},     // a file or a pipe stays ISO-8859-2
      {nullptr, "C", true, false},
      {nullptr, "xx_YY.UTF-8", true, true},  // not installed: its name tells
      {nullptr, "xx_YY.ISO-8859-2", true, false},
      {"utf-8", "C", false, true},
      {"UTF-8", "C", false, true},
      {"iso-8859-2", "C.UTF-8", true, false},
      {"ISO-8859-2", "C.UTF-8", true, false},
      {"latin2", "C.UTF-8", true, true},  // not one of the two: as if unset
      {"", "C", true, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(std::string(p.kepconsole ? p.kepconsole : "(unset)") + " " + p.lcall + (p.terminal ? " tty" : ""));
    EXPECT_EQ(wybor(p.kepconsole, p.lcall, p.terminal), p.utf8);
  }
}

}  // namespace
}  // namespace kep
