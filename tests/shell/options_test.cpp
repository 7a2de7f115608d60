// The options of -b and -t on the command line.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/state.h"
#include "shell/session.h"
#include "shell/startup.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

// argv of "kep99 WORDS...".
struct Argv {
  explicit Argv(std::vector<std::string> w) : slowa(std::move(w)) {
    wskazniki.push_back(const_cast<char*>("kep99"));
    for (std::string& s : slowa) wskazniki.push_back(s.data());
    wskazniki.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(wskazniki.size()) - 1; }
  char** argv() { return wskazniki.data(); }
  std::vector<std::string> slowa;
  std::vector<char*> wskazniki;
};

TEST(OptionsTest, ReadsTheOptionsOfEachMode) {
  const struct {
    std::vector<std::string> words;
    int sspec, propozycje, watki;
    bool utf8, json;
    const char* plik;
  } cases[] = {
      {{"-t"}, 0, 0, 1, true, false, nullptr},
      {{"-t", "-"}, 0, 0, 1, true, false, "-"},
      {{"-t", "-e", "ISO-8859-2", "tekst", "--json", "-j", "8", "-p", "-s"}, 1, 1, 8, false, true, "tekst"},
      {{"-t", "-e", "latin2"}, 0, 0, 1, false, false, nullptr},
      {{"-t", "-e", "UTF8"}, 0, 0, 1, true, false, nullptr},
      {{"-t", "-j", "256"}, 0, 0, 256, true, false, nullptr},
      {{"-b", "-s", "-j", "2", "a.txt"}, 1, 0, 2, true, false, "a.txt"},
      {{"-b", "a.txt", "-p"}, 0, 1, 1, true, false, "a.txt"},
      // A value in the option's word or the next; bundled letters.
      {{"-t", "-j4"}, 0, 0, 4, true, false, nullptr},
      {{"-t", "--jobs=4"}, 0, 0, 4, true, false, nullptr},
      {{"-t", "--jobs", "4"}, 0, 0, 4, true, false, nullptr},
      {{"-t", "-sp"}, 1, 1, 1, true, false, nullptr},
      {{"-t", "-spj16", "x"}, 1, 1, 16, true, false, "x"},
      {{"-t", "-pj", "3"}, 0, 1, 3, true, false, nullptr},
      {{"-t", "-elatin2", "--encoding=utf-8"}, 0, 0, 1, true, false, nullptr},
      {{"-t", "--encoding", "iso-8859-2", "--special-endings", "--proposals"}, 1, 1, 1, false, false, nullptr},
      {{"-b", "--special-endings", "--jobs=2", "--", "-p"}, 1, 0, 2, true, false, "-p"},
      // After "--" every word is the text; "-" is still standard input.
      {{"-t", "--", "-"}, 0, 0, 1, true, false, "-"},
      {{"-t", "-s", "--", "--json"}, 1, 0, 1, true, false, "--json"},
      {{"-t", "--", "--"}, 0, 0, 1, true, false, "--"},
  };
  for (const auto& c : cases) {
    Argv a(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    Opcje o;
    ASSERT_EQ(czytajopcje(a.argc(), a.argv(), o), 1);
    EXPECT_EQ(o.filtr, c.words[0] == "-t");
    EXPECT_EQ(o.sspec, c.sspec);
    EXPECT_EQ(o.propozycje, c.propozycje);
    EXPECT_EQ(o.watki, c.watki);
    EXPECT_EQ(o.utf8, c.utf8);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.plik == nullptr ? "" : std::string(o.plik), c.plik == nullptr ? "" : c.plik);
  }
  // Not options of the mode, or not whole: why, and the words as written.
  const struct {
    std::vector<std::string> words;
    std::string powod, slowo;
  } refused[] = {
      {{"-t", "a", "b"}, "drugi tekst", "b"},
      {{"-t", "-", "-"}, "drugi tekst", "-"},
      {{"-t", "-j"}, "brak wartości opcji", "-j"},
      {{"-t", "--jobs"}, "brak wartości opcji", "--jobs"},
      {{"-t", "-sj"}, "brak wartości opcji", "-j"},
      {{"-t", "-j", "0"}, "błędna wartość opcji", "-j 0"},
      {{"-t", "-j", "257"}, "błędna wartość opcji", "-j 257"},
      {{"-t", "-j4x"}, "błędna wartość opcji", "-j4x"},
      {{"-t", "-j", "-4"}, "błędna wartość opcji", "-j -4"},
      {{"-t", "--jobs="}, "błędna wartość opcji", "--jobs="},
      {{"-t", "--jobs", "0"}, "błędna wartość opcji", "--jobs 0"},
      {{"-t", "-e"}, "brak wartości opcji", "-e"},
      {{"-t", "-e", "koi8-r"}, "błędna wartość opcji", "-e koi8-r"},
      {{"-t", "--encoding=koi8-r"}, "błędna wartość opcji", "--encoding=koi8-r"},
      {{"-t", "--xml"}, "nieznana opcja", "--xml"},
      {{"-t", "--jso"}, "nieznana opcja", "--jso"},  // long names are written whole
      {{"-t", "--json=1"}, "opcja bez wartości", "--json=1"},
      {{"-t", "-spx"}, "nieznana opcja", "-x"},
      {{"-t", "--quiet=1"}, "opcja bez wartości", "--quiet=1"},
      {{"-t", "-j4", "-x"}, "nieznana opcja", "-x"},
      {{"-b", "--json"}, "opcja tylko z -t", "--json"},
      {{"-b", "--markup"}, "opcja tylko z -t", "--markup"},
      {{"-b", "-qs", "--json"}, "opcja tylko z -t", "--json"},
      {{"-b", "-se"}, "brak wartości opcji", "-e"},
      {{"-b", "-e", "koi8-r"}, "błędna wartość opcji", "-e koi8-r"},
      {{"-b", "-s", "-"}, "-b nie czyta standardowego wejścia", "-"},
      {{"-b", "a", "b", "-s"}, "drugi tekst", "b"},
  };
  for (const auto& c : refused) {
    Argv a(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    Opcje o;
    Odmowa od;
    EXPECT_EQ(czytajopcje(a.argc(), a.argv(), o, &od), 0);
    EXPECT_EQ(od.powod, c.powod);
    EXPECT_EQ(od.slowo, c.slowo);
  }
}

// Checks the session that the -b line of words sets up:
// sprawdz(sesja, what wsadowy returned, what the console said).
template <class F>
void nalinii(const std::vector<std::string>& words, F&& sprawdz) {
  test::Scratch s;
  poczatek();
  Sesja sesja;
  Argv a(words);
  SCOPED_TRACE(testing::PrintToString(words));
  test::Capture screen;
  const int ret = wsadowy(sesja, a.argc(), a.argv());
  sprawdz(sesja, ret, screen.text());
}

// A -b line without the new options keeps its old reading; with them it is
// a batch run with its switches, or not understood.
TEST(OptionsTest, BatchLineSetsTheRun) {
  const struct {
    std::vector<std::string> words;
    int ret, batch_, sspec_, tylkowlasne_, watki;
    const char* plik;
    const char* said;
  } cases[] = {
      {{"-b"}, 0, 1, 0, 1, 1, nullptr, ""},
      {{"-b", "-x"}, 0, 1, 0, 1, 1, "-x", ""},  // a text named "-x", as before
      {{"-b", "raz", "dwa"}, 0, 0, 0, 1, 1, nullptr, ""},  // interactive
      {{"-b", "-s"}, 0, 1, 1, 1, 1, nullptr, ""},
      {{"-b", "-p", "t.kep", "-j", "3"}, 0, 1, 0, 0, 3, "t.kep", ""},
      {{"-b", "-sample.txt"}, 0, 1, 0, 1, 1, "-sample.txt", ""},  // not options as a whole: a name
      {{"-b", "--"}, 0, 1, 0, 1, 1, nullptr, ""},
      {{"-b", "-sp"}, 0, 1, 1, 0, 1, nullptr, ""},
      {{"-b", "--jobs=3", "x", "-x"}, -1, 0, 0, 1, 1, nullptr, "\n Nie rozumiem parametr\xf3w !"},
      {{"-b", "-x", "--", "-s"}, -1, 0, 0, 1, 1, nullptr, "\n Nie rozumiem parametr\xf3w !"},
      {{"-b", "-j4", "--", "-x"}, 0, 1, 0, 1, 4, "-x", ""},
      {{"-b", "-j", "0"}, -1, 0, 0, 1, 1, nullptr, "\n Nie rozumiem parametr\xf3w !"},
      {{"-b", "-s", "raz", "dwa"}, -1, 0, 0, 1, 1, nullptr, "\n Nie rozumiem parametr\xf3w !"},
  };
  for (const auto& c : cases) {
    nalinii(c.words, [&c](const Sesja& sesja, int ret, const std::string& said) {
      EXPECT_EQ(ret, c.ret);
      EXPECT_EQ(said, c.said);
      EXPECT_EQ(sesja.batch, c.batch_);
      EXPECT_EQ(sesja.sspec, c.sspec_);
      EXPECT_EQ(sesja.tylkowlasne, c.tylkowlasne_);
      EXPECT_EQ(sesja.watkiwsadu, c.watki);
      EXPECT_EQ(sesja.plikwsadowy == nullptr ? "" : std::string(sesja.plikwsadowy), c.plik == nullptr ? "" : c.plik);
    });
  }
}

// The encoding and -q of a batch run: ISO-8859-2 unless -e says otherwise,
// and whether -e was given at all (a text that looks like UTF-8 is said to
// be read as ISO-8859-2 only then).
TEST(OptionsTest, BatchEncodingAndQuiet) {
  const struct {
    std::vector<std::string> words;
    bool utf8, kodowanie, cicho;
  } cases[] = {
      {{"-b", "t.kep"}, false, false, false},
      {{"-b", "-s"}, false, false, false},
      {{"-b", "-e", "utf-8", "t.kep"}, true, true, false},
      {{"-b", "--encoding=UTF8"}, true, true, false},
      {{"-b", "-e", "iso-8859-2"}, false, true, false},
      {{"-b", "-eutf-8", "-e", "latin2"}, false, true, false},  // the last one counts
      {{"-b", "-q"}, false, false, true},
      {{"-b", "-sqeutf-8"}, true, true, true},
      {{"-b", "--quiet", "--encoding", "utf-8", "t.kep"}, true, true, true},
  };
  for (const auto& c : cases) {
    nalinii(c.words, [&c](const Sesja& sesja, int ret, const std::string&) {
      EXPECT_EQ(ret, 0);
      EXPECT_EQ(sesja.batch, 1);
      EXPECT_EQ(sesja.utf8wsadu, c.utf8);
      EXPECT_EQ(sesja.kodowaniewsadu, c.kodowanie);
      EXPECT_EQ(sesja.cicho, c.cicho);
    });
  }
  // The filter's -q.
  Argv a({"-t", "-q", "-"});
  Opcje o;
  ASSERT_EQ(czytajopcje(a.argc(), a.argv(), o), 1);
  EXPECT_TRUE(o.cicho);
  EXPECT_TRUE(o.utf8);
}

}  // namespace
}  // namespace kep
