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
  // Not options of the mode, or not whole.
  const std::vector<std::vector<std::string>> refused = {
      {"-t", "a", "b"},
      {"-t", "-j"},
      {"-t", "-j", "0"},
      {"-t", "-j", "257"},
      {"-t", "-j", "4x"},
      {"-t", "-j", "-4"},
      {"-t", "-e"},
      {"-t", "-e", "koi8-r"},
      {"-t", "--xml"},
      {"-t", "-sp"},
      {"-b", "--json"},
      {"-b", "-e", "utf-8"},
      {"-b", "-"},
      {"-b", "a", "b", "-s"},
  };
  for (const auto& words : refused) {
    Argv a(words);
    Opcje o;
    EXPECT_EQ(czytajopcje(a.argc(), a.argv(), o), 0) << testing::PrintToString(words);
  }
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
      {{"-b", "-j", "0"}, -1, 0, 0, 1, 1, nullptr, "\n Nie rozumiem parametr\xf3w !"},
      {{"-b", "-s", "raz", "dwa"}, -1, 0, 0, 1, 1, nullptr, "\n Nie rozumiem parametr\xf3w !"},
  };
  for (const auto& c : cases) {
    test::Scratch s;
    poczatek();
    Sesja sesja;
    Argv a(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    test::Capture screen;
    EXPECT_EQ(wsadowy(sesja, a.argc(), a.argv()), c.ret);
    EXPECT_EQ(screen.text(), c.said);
    EXPECT_EQ(sesja.batch, c.batch_);
    EXPECT_EQ(sesja.sspec, c.sspec_);
    EXPECT_EQ(sesja.tylkowlasne, c.tylkowlasne_);
    EXPECT_EQ(sesja.watkiwsadu, c.watki);
    EXPECT_EQ(sesja.plikwsadowy == nullptr ? "" : std::string(sesja.plikwsadowy), c.plik == nullptr ? "" : c.plik);
  }
}

}  // namespace
}  // namespace kep
