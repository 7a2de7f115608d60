// Special endings: clitics and personal endings ("by", "m", "ście", "że", ...)
// cut off the end of a word before analysis, by a table of 47 patterns,
// giving a list of candidate forms, each with what was cut off.
//
// Pattern characters: '.' and '-' match any character, 'V' a vowel (a e i o
// u y ą ę ó), 'C' any other character; every other character itself.
#pragma once

namespace kep {

constexpr int kSpecjalne = 55;  // rows of the pattern table
constexpr int kFormy = 10;      // candidate forms, the word included
constexpr int kSplit = 10;      // capacity of a split: 9 characters

struct Specjalny {
  char pattern[12];
  int whole;   // 1: the pattern must cover the whole form
  int length;  // characters of the pattern
  int keep;    // leading pattern characters that stay with the stem
};

struct Forma {
  char form[31];       // the candidate form
  char split[kSplit];  // "*" + cut-off text per cut, latest cut first
};

constexpr int kIleSpecjalnych = 47;  // rows of the table every analysis uses

// A table of patterns: its rows in the order they are tried.
struct TablicaSpecjalnych {
  const Specjalny* wiersze;
  int ile;
};
// The 47 special endings, a constant of the program.
TablicaSpecjalnych specjalne();

// 1 for the nine small vowels a e i o u y ą ę ó.
int samogloska(int c);
// Extends the candidate forms (entry 0 the word, jestform in use) with every
// candidate the patterns give. Once formy holds 10 entries no further
// candidate is added; a candidate whose split would exceed 9 characters is
// not added.
void sprawdzspec(Forma (&formy)[kFormy], int& jestform, TablicaSpecjalnych tablica = specjalne());

}  // namespace kep
