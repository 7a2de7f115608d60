/*
 * Checks Czytnik stage by stage: getline cuts one physical line from the stream, getwers joins
 * such lines into a logical line in wers, jestok classifies that text and sets typ1 and typs, and
 * werscopy splits it into the fields of wiersz. The reading tests share a fixture that feeds bytes
 * through a temporary file and gathers notices. The last two tests use no stream: they put text
 * straight into wers, and for werscopy set typ1 by hand.
 */
#include "base/source_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::Capture;

struct Wers {
  std::string text;
  // Nrlinii as it stood after the call, so the physical line on which the logical line ended, not
  // the one it began on.
  int nrlinii;
  bool operator==(const Wers&) const = default;
};

// gtest finds this through the namespace of Wers and uses it to print both vectors when a
// comparison fails.
std::ostream& operator<<(std::ostream& o, const Wers& w) { return o << w.nrlinii << ":" << w.text; }

// A fresh reader over the given bytes, its notices collected in uwagi;
// the stream is closed again at the end of the test.
class SourceReaderTest : public ::testing::Test {
 protected:
  ~SourceReaderTest() override { zamknij(); }

  void zrodlo(const std::string& bytes) {
    // Must come before the reset below, which overwrites plik and would lose the open stream.
    zamknij();
    cz = Czytnik{};
    uwagi.clear();
    // Set after the reset, which would drop it. Notices are appended, so a second one in the same
    // test shows up too.
    cz.uwagi = [this](const std::string& u) { uwagi += u; };
    cz.plik = std::tmpfile();
    ASSERT_NE(cz.plik, nullptr);
    // Written by length, not as a C string, because one source holds a zero byte.
    std::fwrite(bytes.data(), 1, bytes.size(), cz.plik);
    // C requires a repositioning between writing and reading the same stream; this also puts the
    // reader at the first byte.
    std::rewind(cz.plik);
  }

  void zamknij() {
    if (cz.plik != nullptr) std::fclose(cz.plik);
    // Makes a second call harmless: both zrodlo and the destructor come through here.
    cz.plik = nullptr;
  }

  // The logical lines a build would see, with the line number of each.
  std::vector<Wers> wszystkie();

  Czytnik cz;
  std::string uwagi;
};

std::vector<Wers> SourceReaderTest::wszystkie() {
  std::vector<Wers> out;
  // The cap of 1000 calls turns a reader that never reports the end of input into a failed
  // comparison instead of a hang.
  for (int guard = 0; cz.inchar != -1 && guard < 1000; ++guard) {
    cz.getwers();
    // Both endings leave inchar at -1, and dluglinii tells them apart: ";e;f;g;h/" without a
    // newline is kept, while the unfinished ";e;f" ends with dluglinii 0 and is dropped.
    if (cz.inchar == -1 && cz.dluglinii == 0) break;
    out.push_back({cz.wers, cz.Nrlinii});
  }
  return out;
}

// A line holds 300 characters plus one more, which may be the slash. With 300 and a slash, the
// rest up to the newline is dropped and the line counted. With 301 other characters reading stops
// at once: the newline is still unread, Nrlinii does not grow, and a notice quotes it.
TEST_F(SourceReaderTest, GetlineCutsAtEndsCommentsSlashAndCapacity) {
  const std::string x300(300, 'x');
  const struct {
    const char* name;
    std::string input;
    std::string line;
    int result;
    int inchar;
    int raised;  // growth of Nrlinii
    std::string message;
    std::string next;  // the following physical line
  } cases[] = {
      {"newline", "abc\ndef\n", "abc", 3, '\n', 1, "", "def"},
      {"comment", "ab%c/d\ndef\n", "ab", 2, '\n', 1, "", "def"},
      {"slash kept, rest dropped", "ab/c;d%e\ndef\n", "ab/", 3, '\n', 1, "", "def"},
      {"end of input", "ab", "ab", 2, -1, 1, "", ""},
      {"slash at the end of input", "ab/", "ab/", 3, -1, 1, "", ""},
      {"comment to the end of input", "ab%cd", "ab", 2, -1, 1, "", ""},
      {"empty line", "\ndef\n", "", 0, '\n', 1, "", "def"},
      {"nothing left", "", "", 0, -1, 1, "", ""},
      {"300 characters", x300 + "\ndef\n", x300, 300, '\n', 1, "", "def"},
      {"300 characters and slash", x300 + "/zz\ndef\n", x300 + "/", 301, '\n', 1, "", "def"},
      {"301 characters", x300 + "y\ndef\n", x300 + "y", 301, 'y', 0, "Zbyt maly bufor: 7 \n", ""},
      {"301 characters then more", x300 + "yzw\n", x300 + "y", 301, 'y', 0, "Zbyt maly bufor: 7 \n", "zw"},
  };
  for (const auto& c : cases) {
    zrodlo(c.input);
    cz.Nrlinii = 7;
    Capture out;
    int n = cz.getline();
    EXPECT_EQ(n, c.result) << c.name;
    EXPECT_EQ(std::string(cz.line), c.line) << c.name;
    EXPECT_EQ(cz.inchar, c.inchar) << c.name;
    EXPECT_EQ(cz.Nrlinii, 7 + c.raised) << c.name;
    EXPECT_EQ(uwagi, c.message) << c.name;
    // The second call shows where the first left the stream: at the next physical line, or after
    // an overflow at the remainder, as "zw" from "yzw".
    cz.getline();
    EXPECT_EQ(std::string(cz.line), c.next) << c.name;
    EXPECT_EQ(out.text(), "") << c.name;  // notices go to uwagi only
  }
}

TEST_F(SourceReaderTest, OverlongPhysicalLineGoesOnAsALineOfItsOwn) {
  zrodlo(std::string(301, 'x') + "\n;a;b;c;d/\n");
  EXPECT_EQ(cz.getline(), 301);
  EXPECT_EQ(cz.Nrlinii, 0);
  EXPECT_EQ(cz.getline(), 0);  // the newline that ended it
  EXPECT_EQ(cz.Nrlinii, 1);
  EXPECT_EQ(cz.getline(), 9);
  EXPECT_EQ(cz.Nrlinii, 2);
  EXPECT_EQ(uwagi, "Zbyt maly bufor: 0 \n");
}

TEST_F(SourceReaderTest, GetwersJoinsPhysicalLinesIntoLogicalLines) {
  const struct {
    const char* name;
    std::string input;
    std::vector<Wers> lines;
  } cases[] = {
      {"worked example",
       "% nouns in -ami\n;.ami;D1;.a;kobietami \nrybami/ text after the slash\n",
       {{";.ami;D1;.a;kobietami rybami/", 3}}},
      {"joined with nothing between", ";.ami;D1;.a;kot\npsa/\n", {{";.ami;D1;.a;kotpsa/", 2}}},
      {"empty and comment lines inside", ";a;b;c;\n\n% x\nd/\n", {{";a;b;c;d/", 4}}},
      {"comment cuts a line", ";a;b%;c;d\n;c;d/\n", {{";a;b;c;d/", 2}}},
      {"text before the first line skipped", "xyz\n\n  ;a\n;a;b;c;d/\n", {{";a;b;c;d/", 4}}},
      {"text after slash dropped", ";a;b;c;d/;e;f;g;h/%\n;i;j;k;l/\n", {{";a;b;c;d/", 1}, {";i;j;k;l/", 2}}},
      {"last line without newline", ";a;b;c;d/\n;e;f;g;h/", {{";a;b;c;d/", 1}, {";e;f;g;h/", 2}}},
      {"last logical line without slash", ";a;b;c;d/\n;e;f;g;h\nmore\n", {{";a;b;c;d/", 1}}},
      {"last line without slash or newline", ";a;b;c;d/\n;e;f", {{";a;b;c;d/", 1}}},
      {"last physical line taken whatever it begins with", "xx\nab/", {{"ab/", 2}}},
      {"zero byte ends what a line adds", std::string(";a;b;c;d\0x/\n;e;f;g;h/\n", 22), {{";a;b;c;d", 1}, {";e;f;g;h/", 2}}},
      {"empty source", "", {}},
      {"only comments", "% a\n%b\n\n", {}},
  };
  for (const auto& c : cases) {
    zrodlo(c.input);
    EXPECT_EQ(wszystkie(), c.lines) << c.name;
  }
}

TEST_F(SourceReaderTest, LogicalLineTooLongForWersIsCutAndReadToItsEnd) {
  // These 7 characters and the closing slash are the 8 taken off in the cases: 7 + 282 + 1 = 290
  // fits, 7 + 283 + 1 = 291 does not.
  const std::string head = ";k;d;l;";
  const struct {
    const char* name;
    int restlen;  // characters after head and before the '/'
    bool overlong;
  } cases[] = {
      {"290 with its slash", 290 - 8, false},
      {"291 with its slash", 291 - 8, true},
      {"far too long", 400, true},
  };
  for (const auto& c : cases) {
    // The rest is spread over physical lines of 100 characters.
    std::string body(c.restlen, 'a');
    std::string src = head + "\n";
    for (std::size_t i = 0; i < body.size(); i += 100) src += body.substr(i, 100) + "\n";
    src += "/\n;x;y;z;w/\n";
    zrodlo(src);
    // One line for head, one for the slash, and the body in hundreds rounded up: 282 gives 2 + 3 =
    // 5.
    int fizyczne = 2 + (c.restlen + 99) / 100;
    cz.getwers();
    EXPECT_EQ(cz.zadlugi, c.overlong ? 1 : 0) << c.name;
    EXPECT_EQ(cz.Nrlinii, fizyczne) << c.name;
    EXPECT_EQ(std::string(cz.wers).substr(0, head.size()), head) << c.name;
    EXPECT_EQ(std::strlen(cz.wers), 290u) << c.name;  // all that fits
    // The cut text still has the four ';' of a final line, so it is zadlugi, not the counts, that
    // gets it refused.
    EXPECT_EQ(cz.jestok(), c.overlong ? 0 : 1) << c.name;
    // The overlong line was consumed up to its slash, so the next call starts cleanly and clears
    // zadlugi.
    cz.getwers();
    EXPECT_EQ(cz.zadlugi, 0) << c.name;
    EXPECT_STREQ(cz.wers, ";x;y;z;w/") << c.name;
    EXPECT_EQ(cz.jestok(), 1) << c.name;
  }
}

// Four ';' make a final line (typ1 1); two ';' with three '>' make a derivation line (typ1 0). A
// single '+' between the third and fourth ';' gives -1 and typs 1. Refused lines also leave typ1
// at 1, so typ1 means something only together with the result.
TEST(JestokTest, ClassifiesByCountsAndPlus) {
  const struct {
    const char* wers;
    int result;
    int typ1;
    int typs;
  } cases[] = {
      {";.ami;D1;.a;kobietami rybami/", 1, 1, 0},
      {";.ami;D2>.a>A1>x/", 1, 0, 0},
      {";.ami;D1;+.a;kobietami/", -1, 1, 1},
      {";.ami;D1;.a/", 0, 1, 0},
      {";a;b;c;d>e>f>g/", 1, 1, 0},       // '>' in rest of a final line
      {";a>b;c>d>e/", 1, 0, 0},           // separators mixed: only totals count
      {";a;b;+c>d>e/", -1, 1, 1},         // one '+': special whatever the counts
      {";a;b;+c+;d/", 1, 1, 0},           // two '+': classified by counts
      {";a+;b+;c;d/", 1, 1, 0},           // '+' before the third ';'
      {";a;b;c;d+e/", 1, 1, 0},           // '+' after the fourth ';'
      {";a;b;c;d;e/", 0, 1, 0},
      {";a;b>c>d/", 0, 1, 0},
      {";a;b>c>d>e>f/", 0, 1, 0},
      {"a;b;c;d;/", 0, 1, 0},             // does not begin with ';'
      {"a;b;+c;d;/", 0, 1, 0},            // not even when special
      {"", 0, 1, 0},
  };
  for (const auto& c : cases) {
    Czytnik cz;
    std::strcpy(cz.wers, c.wers);
    // 7 is neither 0 nor 1, so a path that leaves typ1 or typs unset is caught.
    cz.typ1 = 7;
    cz.typs = 7;
    EXPECT_EQ(cz.jestok(), c.result) << c.wers;
    EXPECT_EQ(cz.typ1, c.typ1) << c.wers;
    EXPECT_EQ(cz.typs, c.typs) << c.wers;
  }
}

// Limits are 22 characters for key and desc, 21 for lemma and sub, 220 for rest. In the first
// three the character after a full field is swallowed as if it were the separator: from A to Y,
// key takes A to V, W is lost, and desc gets "XY". The character that ends sub stays in rest,
// hence ">x" and "T>r".
TEST(WerscopyTest, SplitsFieldsWithTheirLimits) {
  const std::string a21(21, 'S');
  const std::string r230(230, 'r');
  const struct {
    const char* name;
    std::string wers;
    int typ1;
    std::string key, desc, lemma, sub, rest;
  } cases[] = {
      {"final line", ";.ami;D1;.a;kobietami rybami/", 1, ".ami", "D1", ".a", "old", "kobietami rybami"},
      {"derivation line", ";.ami;D2>.a>A1>x/", 0, ".ami", "D2", ".a", "A1", ">x"},
      {"key of 25", ";ABCDEFGHIJKLMNOPQRSTUVWXY;d;l;r/", 1, "ABCDEFGHIJKLMNOPQRSTUV", "XY", "d", "old", "l;r"},
      {"key of 22", ";ABCDEFGHIJKLMNOPQRSTUV;d;l;r/", 1, "ABCDEFGHIJKLMNOPQRSTUV", "d", "l", "old", "r"},
      {"desc of 23", ";k;" + std::string(22, 'D') + "E;l;r/", 1, "k", std::string(22, 'D'), "", "old", "l;r"},
      {"lemma of 22", ";k;d;" + std::string(21, 'L') + "M;r/", 1, "k", "d", std::string(21, 'L'), "old", ";r"},
      {"sub of 22", ";k;d>l>" + a21 + "T>r/", 0, "k", "d", "l", a21, "T>r"},
      {"sub meets no '>'", ";a>b>c>d;e/", 0, "a", "b", "c", "d;e", ""},
      {"empty fields", ";;;;/", 1, "", "", "", "old", ""},
      {"rest of 230", ";k;d;l;" + r230 + "/", 1, "k", "d", "l", "old", std::string(220, 'r')},
      {"line ends inside key", ";abc/", 1, "abc", "", "", "old", ""},
  };
  for (const auto& c : cases) {
    Czytnik cz;
    Wiersz& wiersz = cz.wiersz;
    // Filler without zero bytes, so a field that werscopy leaves unterminated compares unequal.
    std::memset(&wiersz, 'z', sizeof wiersz);
    // Set after the filler: with typ1 1 werscopy must leave sub and sublen as they were.
    std::strcpy(wiersz.sub, "old");
    wiersz.sublen = 3;
    // The bytes behind the text are 'q', so reading beyond its end would show in a field, as in
    // ";abc/", which ends inside key.
    std::memset(cz.wers, 'q', sizeof cz.wers);
    std::strcpy(cz.wers, c.wers.c_str());
    cz.typ1 = c.typ1;
    cz.werscopy();
    EXPECT_EQ(wiersz.key, c.key) << c.name;
    EXPECT_EQ(wiersz.keylen, static_cast<int>(c.key.size())) << c.name;
    EXPECT_EQ(wiersz.desc, c.desc) << c.name;
    EXPECT_EQ(wiersz.desclen, static_cast<int>(c.desc.size())) << c.name;
    EXPECT_EQ(wiersz.lemma, c.lemma) << c.name;
    EXPECT_EQ(wiersz.lemmalen, static_cast<int>(c.lemma.size())) << c.name;
    EXPECT_EQ(wiersz.sub, c.sub) << c.name;
    EXPECT_EQ(wiersz.sublen, static_cast<int>(c.sub.size())) << c.name;
    EXPECT_EQ(wiersz.rest, c.rest) << c.name;
    EXPECT_EQ(wiersz.restlen, static_cast<int>(c.rest.size())) << c.name;
  }
}

}  // namespace
}  // namespace kep
