// The streams of a batch run in UTF-8 and the look of a UTF-8 text.
#include "shell/batch_encoding.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch.h"

namespace kep {
namespace {

// All that the stream gives, with its reports joined.
std::string przeczytaj(const std::string& plik, std::string& raporty) {
  std::FILE* surowy = std::fopen(plik.c_str(), "r");
  EXPECT_NE(surowy, nullptr);
  std::FILE* f = czytajutf8(surowy, [&raporty](const std::string& r) { raporty += r; });
  EXPECT_NE(f, nullptr);
  std::string out;
  for (int c; (c = std::getc(f)) != EOF;) out += static_cast<char>(c);
  EXPECT_EQ(std::ferror(f), 0);
  EXPECT_EQ(std::fclose(f), 0);
  return out;
}

TEST(BatchEncodingTest, ReadsUtf8AsLatin2AcrossItsBlocks) {
  test::Scratch s;
  // "ł" cut by the end of the first block; on later lines a sign and a
  // blank that ISO-8859-2 lacks, a malformed byte, and a sequence that the
  // end of the text cuts.
  const std::string a(65535, 'a');
  test::writefile(s.path("t"), a + "\xc5\x82\n" + "x\xe2\x80\x9ey\xe3\x80\x80z\xff\r\n" + "\xe2\x80");
  std::string raporty;
  EXPECT_EQ(przeczytaj(s.path("t"), raporty), a + "\xb3\n" + "x?y z?\r\n" + "?");
  EXPECT_EQ(raporty,
            "Wiersz 2: znaki spoza ISO-8859-2: U+201E U+3000\n"
            "Wiersz 2: b\xb3\xea" "dny zapis UTF-8: 1\n"
            "Wiersz 3: b\xb3\xea" "dny zapis UTF-8: 1\n");

  // A byte pushed back is read again, as the word reader needs.
  test::writefile(s.path("u"), "k\xc3\xb3t");
  std::FILE* f = czytajutf8(std::fopen(s.path("u").c_str(), "r"), [](const std::string&) {});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::getc(f), 'k');
  EXPECT_EQ(std::getc(f), 0xF3);
  EXPECT_EQ(std::ungetc(0xF3, f), 0xF3);
  EXPECT_EQ(std::getc(f), 0xF3);
  EXPECT_EQ(std::getc(f), 't');
  EXPECT_EQ(std::getc(f), EOF);
  std::fclose(f);
}

TEST(BatchEncodingTest, WritesLatin2AsUtf8AndFailsWhenItsFileDoes) {
  test::Scratch s;
  std::FILE* f = piszutf8(std::fopen(s.path("w").c_str(), "w"));
  ASSERT_NE(f, nullptr);
  std::fputs("\xb3\xf3" "d\xbc %\n", f);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(test::readfile(s.path("w")), "\xc5\x82\xc3\xb3" "d\xc5\xba %\n");

  // A full disk: the error is the stream's, at the latest when it closes.
  std::FILE* surowy = std::fopen("/dev/full", "w");
  if (surowy == nullptr) GTEST_SKIP() << "no /dev/full";
  f = piszutf8(surowy);
  ASSERT_NE(f, nullptr);
  const std::string duzo(200000, '\xb3');
  std::fwrite(duzo.data(), 1, duzo.size(), f);
  const bool blad = std::ferror(f) != 0;
  EXPECT_TRUE(std::fclose(f) != 0 || blad);
}

TEST(BatchEncodingTest, TellsATextThatLooksLikeUtf8) {
  test::Scratch s;
  const std::string a(kProbka - 1, 'a');
  const struct {
    std::string tekst;
    int utf8;
  } cases[] = {
      {"Rano pada\xc5\x82 deszcz\n", 1},
      {"\xc5\xbb\xc3\xb3\xc5\x82w\n", 1},
      {"Rano pada\xb3 deszcz\n", 0},              // ISO-8859-2
      {"Rano padal deszcz\n", 0},                 // ASCII
      {"caf\xc3\xa9 \xe2\x80\x9eno\xe2\x80\x9d\n", 0},  // UTF-8 without a Polish letter
      {"pada\xc5\x82 \xff\n", 0},                 // a malformed byte
      {"", 0},
      // The sample ends inside a sequence that goes on after it: still
      // UTF-8; a malformed byte after the sample is not looked at.
      {"\xc5\x82" + a.substr(2) + "\xc5\x82 \xff", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tekst.substr(0, 40)));
    test::writefile(s.path("t"), c.tekst);
    const int fd = open(s.path("t").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(wygladanautf8(fd), c.utf8);
    // The reading of the text does not move.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);
    close(fd);
  }
  // A pipe cannot be read from its start again: not looked at.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "pada\xc5\x82\n", 7), 7);
  EXPECT_EQ(wygladanautf8(p[0]), 0);
  char b[8];
  EXPECT_EQ(read(p[0], b, sizeof b), 7);
  close(p[0]);
  close(p[1]);
}

}  // namespace
}  // namespace kep
