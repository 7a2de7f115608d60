#include "analysis/word_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console.h"
#include "shell/state.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

struct Wywolanie {
  std::string word, note;
  int ret;
  bool operator==(const Wywolanie&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Wywolanie& w) {
  return o << "{\"" << w.word << "\", \"" << w.note << "\", " << w.ret << "}";
}

// Reads the whole input with gs, call after call, collecting what each call
// returned and everything echoed into the results file.
struct Odczyt {
  std::vector<Wywolanie> calls;
  std::string echo;
};

Odczyt czytajwszystko(const std::string& input, std::FILE* stream = nullptr, bool napis = false,
                      Miejsce* miejsce = nullptr) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* wyniki = open_memstream(&buf, &len);
  std::string bytes = input;
  std::FILE* f = stream;
  if (f == nullptr)
    f = bytes.empty() ? std::fopen("/dev/null", "r") : fmemopen(bytes.data(), bytes.size(), "r");
  Odczyt o;
  for (int guard = 0; guard < 100; ++guard) {
    char word[31], note[8];
    Napis n;
    int r = gs(word, note, f, napis ? &n : nullptr, wyniki, miejsce);
    o.calls.push_back({word, note, r});
    if (r == -1) break;
  }
  std::fclose(wyniki);
  o.echo.assign(buf, len);
  std::free(buf);
  if (stream != nullptr) return o;
  std::fclose(f);
  // The same bytes read from memory give the same calls, echo and place.
  Odczyt p;
  Miejsce m;
  const char* t = input.data();
  for (int guard = 0; guard < 100; ++guard) {
    char word[31], note[8];
    int r = gs(word, note, t, input.data() + input.size(), p.echo, &m);
    p.calls.push_back({word, note, r});
    if (r == -1) break;
  }
  EXPECT_EQ(p.calls, o.calls) << input;
  EXPECT_EQ(p.echo, o.echo) << input;
  if (miejsce != nullptr) {
    EXPECT_EQ(m.wiersz, miejsce->wiersz) << input;
    EXPECT_EQ(m.notatka, miejsce->notatka) << input;
  }
  return o;
}

const std::string k30 = "abcdefghijklmnopqrstuvwxyzabcd";  // 30 letters
const std::string k35 = k30 + "efghi";                      // 35 letters

struct Przypadek {
  const char* name;
  std::string input;
  std::vector<Wywolanie> calls;
  std::string echo;
};

const std::vector<Przypadek>& przypadki() {
  static const std::vector<Przypadek> cases = {
      {"sentence", "Ala ma kota.\n", {{"ala", "", 0}, {"ma", "", 0}, {"kota", "", 0}, {"", "", -1}}, "Ala ma kota.\n"},
      {"polish capitals", "ŻÓŁW\n", {{"żółw", "", 0}, {"", "", -1}}, "ŻÓŁW\n"},
      {"other letters dropped", "Über\n", {{"ber", "", 0}, {"", "", -1}}, "Über\n"},
      {"non-letters inside and before", "e-mail 123 kot\n", {{"email", "", 0}, {"kot", "", 0}, {"", "", -1}},
       "e-mail 123 kot\n"},
      {"byte FF is no end", "a\xFF" "b\n", {{"ab", "", 0}, {"", "", -1}}, "a\xFF" "b\n"},
      {"CR LF after a word", "kot\r\n", {{"kot", "", 0}, {"", "", 0}, {"", "", -1}}, "kot\n"},
      {"blank before CR", "kot \r\n", {{"kot", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", -1}}, "kot \r\n"},
      {"comment glued to a word", "kot%uwaga\n", {{"kot", "", 0}, {"", "", 0}, {"", "", -1}}, "kot%%uwaga\n"},
      {"note of a word", "kot[=]\n", {{"kot", "=", 0}, {"", "", 0}, {"", "", -1}}, "kot[=]\n\n"},
      {"note after a blank", "kot [/]\n", {{"kot", "", 0}, {"", "/", 0}, {"", "", 0}, {"", "", -1}},
       "kot [/]\n\n"},
      {"note with a line end", "kot[a\nb]", {{"kot", "a\nb", 0}, {"", "", -1}}, "kot[a\nb]\n"},
      {"35 letters", k35 + " ala\n", {{k30, "", 0}, {"ala", "", 0}, {"", "", -1}}, k30 + "<-efghi ala\n"},
      {"last word without a line end", "Ala kota", {{"ala", "", 0}, {"kota", "", -1}}, "Ala kota"},
      {"text ends inside a comment", "kot %uwaga", {{"kot", "", 0}, {"", "", -1}}, "kot %uwaga"},
      {"text ends inside a note", "kot [=ab", {{"kot", "", 0}, {"", "=ab", -1}}, "kot [=ab]\n"},
      {"long note stored cut", "kot[abcdefghij]\n", {{"kot", "abcdefg", 0}, {"", "", 0}, {"", "", -1}},
       "kot[abcdefghij]\n\n"},
      {"empty text", "", {{"", "", -1}}, ""},
      // A word of exactly 30 letters ends like any other word.
      {"30 letters and a blank", k30 + " ala\n", {{k30, "", 0}, {"ala", "", 0}, {"", "", -1}}, k30 + " ala\n"},
      {"30 letters and CR LF", k30 + "\r\nala\n", {{k30, "", 0}, {"", "", 0}, {"ala", "", 0}, {"", "", -1}},
       k30 + "\nala\n"},
      {"30 letters and a comment", k30 + "%x y\nala\n", {{k30, "", 0}, {"", "", 0}, {"ala", "", 0}, {"", "", -1}},
       k30 + "%%x y\nala\n"},
      // The '[' after 30 stored letters stands in the marker; the note is
      // read whole.
      {"30 letters and a note", k30 + "[+]\n", {{k30, "+", 0}, {"", "", 0}, {"", "", -1}}, k30 + "<-[+]\n\n"},
      {"30 letters at the end", k30, {{k30, "", -1}}, k30},
      {"31st character a non-letter", k30 + ".x y\n", {{k30, "", 0}, {"y", "", 0}, {"", "", -1}},
       k30 + "<-.x y\n"},
      // A comment or a note right after an overlong word is kept as such.
      {"35 letters and a comment", k35 + "%x y\nala\n", {{k30, "", 0}, {"", "", 0}, {"ala", "", 0}, {"", "", -1}},
       k30 + "<-efghi%%x y\nala\n"},
      {"35 letters and a note", k35 + "[=]\n", {{k30, "=", 0}, {"", "", 0}, {"", "", -1}}, k30 + "<-efghi[=]\n\n"},
      {"35 letters at the end", k35, {{k30, "", -1}}, k30 + "<-efghi"},
  };
  return cases;
}

TEST(GsTest, ReadsWordsNotesCommentsAndEchoesTheText) {
  for (const Przypadek& c : przypadki()) {
    SCOPED_TRACE(c.name);
    Odczyt o = czytajwszystko(c.input);
    EXPECT_EQ(o.calls, c.calls);
    EXPECT_EQ(o.echo, c.echo);
  }
}

// The word as written: each call's text and where it begins in the input
// (the stream's position before the call plus its offset), for the calls
// that read a word.
TEST(GsTest, GivesTheWordAsWrittenWithoutChangingWhatItReads) {
  const struct {
    const char* name;
    std::string input;
    std::vector<std::pair<std::string, long>> napisy;
  } cases[] = {
      {"punctuation around and inside", "(Ala), e-mail 123 KoT.\n", {{"Ala", 1}, {"e-mail", 7}, {"KoT", 18}}},
      {"tab inside, other letters dropped", "  ko\tt \xDC" "ber\n", {{"ko\tt", 2}, {"ber", 8}}},
      {"comment pushed back", "kot%uwaga\nala\n", {{"kot", 0}, {"ala", 10}}},
      {"note and CR LF", "Kot[=]\r\nPies\r\n", {{"Kot", 0}, {"Pies", 8}}},
      {"overlong word whole", k35 + ".x y\n", {{k35 + ".x", 0}, {"y", 38}}},
      {"31st character a non-letter", k30 + ".x y\n", {{k30 + ".x", 0}, {"y", 33}}},
      {"last word without a line end", "Ala kota", {{"Ala", 0}, {"kota", 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.input;
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
    std::vector<std::pair<std::string, long>> got;
    for (int guard = 0; guard < 100; ++guard) {
      char word[31], note[8];
      const long p = std::ftell(f);
      Napis n;
      const int r = gs(word, note, f, &n);
      if (word[0] != '\0')
        got.emplace_back(n.tekst, p + n.od);
      else
        EXPECT_EQ(n.tekst, "");
      if (r == -1) break;
    }
    std::fclose(f);
    EXPECT_EQ(got, c.napisy);
  }
  // Asked for the word as written, the reader still reads, returns and
  // echoes the same.
  for (const Przypadek& c : przypadki()) {
    SCOPED_TRACE(c.name);
    Odczyt o = czytajwszystko(c.input, nullptr, true);
    EXPECT_EQ(o.calls, c.calls);
    EXPECT_EQ(o.echo, c.echo);
  }
}

// The lines read, and the line where a note that the end of the text cut
// short opened; what is read, returned and echoed stays the same.
TEST(GsTest, CountsTheLinesAndTheLineOfANoteLeftOpen) {
  for (const Przypadek& c : przypadki()) {
    SCOPED_TRACE(c.name);
    Miejsce m;
    Odczyt o = czytajwszystko(c.input, nullptr, false, &m);
    EXPECT_EQ(o.calls, c.calls);
    EXPECT_EQ(o.echo, c.echo);
    EXPECT_EQ(m.wiersz, 1 + std::count(c.input.begin(), c.input.end(), '\n'));
  }
  const struct {
    const char* name;
    std::string input;
    long notatka;
  } cases[] = {
      {"closed", "kot [x\ny] ma\n", 0},
      {"after a word", "kot [x\ny", 1},
      {"alone at the end", "kot\n\n[", 3},
      {"after a closed note of two lines and a comment", "a [x\ny]\n% [z\nb [c\nd\n", 4},
      {"carriage returns end no line", "a\rb\r[c", 1},
      {"after thirty letters", "\n" + k30 + "[x\n", 2},
      {"after an overlong word", "\n\n" + k35 + "[x", 3},
      {"in a comment", "a % [b\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Miejsce m;
    czytajwszystko(c.input, nullptr, false, &m);
    EXPECT_EQ(m.notatka, c.notatka);
  }
}

TEST(GsTest, NothingEchoedWithoutAResultsFile) {
  std::string bytes = "Kot[=] ma\n";
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
  char word[31], note[8];
  EXPECT_EQ(gs(word, note, f), 0);
  EXPECT_STREQ(word, "kot");
  EXPECT_STREQ(note, "=");
  std::fclose(f);
}

TEST(GsTest, KeyboardShowsLettersLowercasedAndTheNote) {
  struct {
    const char* typed;
    const char* screen;
    std::vector<Wywolanie> calls;
    const char* echo;
  } cases[] = {
      {"KoT.[=x]\n", "kot[=x]", {{"kot", "=x", 0}}, "KoT.[=x]\n"},
      {"Ab%Uwaga\nc\n", "abUwaga\nc", {{"ab", "", 0}, {"", "", 0}, {"c", "", 0}}, "Ab%%c\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    test::Keyboard kbd(c.typed);
    test::Capture screen;
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* wyniki = open_memstream(&buf, &len);
    std::vector<Wywolanie> calls;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      char word[31], note[8];
      int r = gs(word, note, klawiatura, nullptr, wyniki);
      calls.push_back({word, note, r});
    }
    std::fclose(wyniki);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(std::string(buf, len), c.echo);
    EXPECT_EQ(screen.text(), c.screen);
    std::free(buf);
  }
}

// A text cut into parts wherever Ciecie allows, at least every given number
// of bytes, each part read from its start with the line it begins on, reads
// as the whole text does: the same calls (but the empty last call of each
// part before the last), the same echo, the same lines and note left open.
TEST(CiecieTest, PartsCutWhereAllowedReadAsTheWhole) {
  std::vector<std::string> teksty = {
      "ala [=\nkot\n]\nma % [x\nkota [/a\nb\n\n] c\n",
      "a % [b\rc [d\ne]\nf\n",    // a comment ended by a carriage return
      "kot%uwaga [x\nma [y%\nz]\n",  // a comment glued to a word; a note holding a '%'
      k30 + "[a\nb]\n" + k35 + "[c\nd] e\n" + k35 + "%[f\ng\n",
      "] a ]\nb\n\n\nc [x\ny",     // a ']' outside notes; a note left open at the end
      "a\r\nb\r\n[\r\n]\r\nc",
  };
  for (const Przypadek& c : przypadki()) teksty.push_back(c.input);
  for (const std::string& t : teksty) {
    Miejsce calosc;
    const Odczyt o = czytajwszystko(t, nullptr, false, &calosc);
    for (std::size_t co = 1; co <= t.size() + 1; ++co) {
      SCOPED_TRACE(testing::PrintToString(t) + " every " + std::to_string(co));
      Odczyt p;
      Ciecie ciecie;
      Miejsce m;
      int czesci = 0;
      for (std::size_t od = 0; od < t.size() || czesci == 0; ++czesci) {
        const std::size_t dl = ciecie.szukaj(t.data() + od, t.size() - od, co);
        const char* z = t.data() + od;
        od = dl == 0 ? t.size() : od + dl;
        for (;;) {
          char word[31], note[8];
          const int r = gs(word, note, z, t.data() + od, p.echo, &m);
          p.calls.push_back({word, note, r});
          if (r == -1) break;
        }
        EXPECT_EQ(z, t.data() + od);
        if (od < t.size()) {
          EXPECT_EQ(p.calls.back(), (Wywolanie{"", "", -1}));
          p.calls.pop_back();
          EXPECT_EQ(m.wiersz, 1 + ciecie.wiersze);
        }
      }
      EXPECT_EQ(p.calls, o.calls);
      EXPECT_EQ(p.echo, o.echo);
      EXPECT_EQ(m.wiersz, calosc.wiersz);
      EXPECT_EQ(m.notatka, calosc.notatka);
      // The first text may be cut only after "]\n", "% [x\n" and "] c\n".
      if (&t == &teksty[0] && co == 1) {
        EXPECT_EQ(czesci, 3);
      }
    }
  }
}

TEST(MalaliteraTest, LowercasesTheLettersOfWords) {
  const std::pair<int, int> cases[] = {
      {'A', 'a'}, {'Z', 'z'}, {'q', 'q'}, {0xA1, 0xB1}, {0xC6, 0xE6}, {0xCA, 0xEA}, {0xA3, 0xB3},
      {0xD1, 0xF1}, {0xD3, 0xF3}, {0xA6, 0xB6}, {0xAC, 0xBC}, {0xAF, 0xBF}, {0xBF, 0xBF}, {0xDC, 0},  // Ü
      {'1', 0},   {'@', 0},   {'[', 0},     {0xFF, 0},
  };
  for (auto [c, small] : cases) EXPECT_EQ(malalitera(c), small) << c;
}

}  // namespace
}  // namespace kep
