#include "analysis/special_endings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using Kandydaci = std::vector<std::pair<std::string, std::string>>;

Forma formy[kFormy];
int jestform;

// formy after sprawdzspec on word, as (form, split) pairs, by the program's
// table or by the given one.
Kandydaci podziel(const char* word, TablicaSpecjalnych tablica = specjalne()) {
  strcopy(word, formy[0].form);
  formy[0].split[0] = '\0';
  jestform = 1;
  sprawdzspec(formy, jestform, tablica);
  Kandydaci k;
  for (int i = 0; i < jestform; ++i) k.emplace_back(formy[i].form, formy[i].split);
  return k;
}

TEST(SpecjalneTest, WorkedExampleKadalbym) {
  for (Forma& f : formy) strcopy("junk", f.split);
  EXPECT_EQ(podziel("kadałbym"),
            (Kandydaci{{"kadałbym", ""}, {"kadał", "*bym"}, {"kadałby", "*m"}, {"kadał", "*by*m"}}));
  for (int i = 4; i < kFormy; ++i) EXPECT_STREQ(formy[i].split, "") << i;
}

TEST(SpecjalneTest, CandidatesOfTheFullTable) {
  const std::pair<const char*, Kandydaci> cases[] = {
      // The whole row 17 takes bym alone; the candidate by of "-Vm" repeats it.
      {"bym", {{"bym", ""}, {"by", "*m"}}},
      {"kot", {{"kot", ""}}},
      {"", {{"", ""}}},
      // Three cuts would make a split of 10 or 11 characters: those
      // candidates are not added.
      {"klibyście", {{"klibyście", ""}, {"kli", "*byście"}, {"kliby", "*ście"}, {"kli", "*by*ście"}}},
  };
  for (const auto& [word, want] : cases) EXPECT_EQ(podziel(word), want) << word;
}

TEST(SpecjalneTest, PatternCharacters) {
  struct {
    Specjalny row;
    const char* word;
    Kandydaci want;
  } cases[] = {
      {{"bym", 1, 3, 2}, "bym", {{"bym", ""}, {"by", "*m"}}},
      {{"bym", 1, 3, 2}, "abym", {{"abym", ""}}},  // a whole row matches only its own length
      {{".by", 0, 3, 1}, "aby", {{"aby", ""}, {"a", "*by"}}},
      {{"-by", 0, 3, 1}, "oby", {{"oby", ""}, {"o", "*by"}}},
      {{"Cem", 0, 3, 1}, "em", {{"em", ""}}},  // shorter than the pattern
      {{"Vm", 0, 2, 1}, "ym", {{"ym", ""}, {"y", "*m"}}},
      {{"Vm", 0, 2, 1}, "ąm", {{"ąm", ""}, {"ą", "*m"}}},
      {{"Vm", 0, 2, 1}, "ęm", {{"ęm", ""}, {"ę", "*m"}}},
      {{"Vm", 0, 2, 1}, "óm", {{"óm", ""}, {"ó", "*m"}}},
      {{"Vm", 0, 2, 1}, "łm", {{"łm", ""}}},
      {{"Cm", 0, 2, 1}, "łm", {{"łm", ""}, {"ł", "*m"}}},
      {{"Cm", 0, 2, 1}, "ym", {{"ym", ""}}},
      {{"Cm", 0, 2, 1}, "óm", {{"óm", ""}}},
      {{"Cm", 0, 2, 1}, "Am", {{"Am", ""}, {"A", "*m"}}},  // capitals are no vowels
  };
  for (const auto& c : cases) {
    EXPECT_EQ(podziel(c.word, {&c.row, 1}), c.want) << c.row.pattern << " " << c.word;
  }
}

TEST(SpecjalneTest, ListHoldsAtMostTenCandidates) {
  // Eight rows cut 1 to 8 letters off the word, "-k" then cuts the k of
  // the first candidate, and "-j" would give an eleventh and twelfth.
  const char* pats[] = {"-l", "-kl", "-jkl", "-ijkl", "-hijkl", "-ghijkl", "-fghijkl", "-efghijkl", "-k", "-j"};
  Specjalny wiersze[10];
  int ile = 0;
  for (const char* p : pats) {
    Specjalny& w = wiersze[ile++];
    strcopy(p, w.pattern);
    w.whole = 0;
    w.length = static_cast<int>(std::string(p).size());
    w.keep = 1;
  }
  Kandydaci k = podziel("abcdefghijkl", {wiersze, ile});
  ASSERT_EQ(jestform, kFormy);
  EXPECT_EQ(k[8], (std::pair<std::string, std::string>{"abcd", "*efghijkl"}));
  EXPECT_EQ(k[9], (std::pair<std::string, std::string>{"abcdefghij", "*k*l"}));
}

TEST(SamogloskaTest, NineSmallVowels) {
  for (int c = 0; c < 256; ++c) {
    bool vowel = std::string("aeiouyąęó").find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(samogloska(c), vowel ? 1 : 0) << c;
  }
}


}  // namespace
}  // namespace kep
