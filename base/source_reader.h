// Reader of the base source "baza.x": physical lines into logical lines,
// their classification and their split into the fields of one record.
//
// Format: a logical line starts at a physical line beginning with ';' and
// runs over further physical lines, joined with nothing between them, until
// its content ends with '/'. '%' starts a comment to the end of its physical
// line; text after the '/' is dropped. Shapes:
//   final line       ;key;desc;lemma;rest/       four ';'
//   derivation line  ;key;desc>lemma>sub>rest/   two ';' and three '>'
// A line with exactly one '+' after its third ';' and before its fourth is
// special and is skipped by the build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kep {

constexpr int kLine = 302;  // a physical line: at most 301 characters
constexpr int kWers = 291;  // a logical line: at most 290 characters

// One parsed logical line.
struct Wiersz {
  std::int32_t keylen;
  std::int32_t desclen;
  std::int32_t lemmalen;
  std::int32_t sublen;
  std::int32_t restlen;
  char key[23];    // at most 22 characters
  char desc[23];   // at most 22 characters
  char lemma[22];  // at most 21 characters
  char sub[22];    // derivation lines: the required description, at most 21
  char rest[222];  // the rest of the line, at most 220 characters
};

// Where a build sends the notices it makes on its way (a skipped line, an
// overlong physical line): each is the text the console shows, ISO-8859-2,
// handed over at the moment it arises. Null: the notices are dropped.
using Uwagi = std::function<void(const std::string&)>;

// The line state of one reading of a base source. The stream is not owned.
struct Czytnik {
  std::FILE* plik = nullptr;  // the source; null reads as a source at its end
  Uwagi uwagi;

  Wiersz wiersz{};        // the line split last
  char line[kLine] = "";  // the current physical line
  int inchar = ' ';       // the last value read from the source, -1 at its end
  int dluglinii = 0;      // length of the last physical line read by getwers
  int Nrlinii = 0;        // physical lines completed since the reading began
  char wers[kWers] = "";  // the current logical line
  int k = 0;              // fill position in wers
  int typ1 = 1;           // 1 final line, 0 derivation line (set by jestok)
  int typs = 0;           // 1 when jestok found the line special
  int zadlugi = 0;        // 1 when the current logical line did not fit wers

  // Reads one physical line of plik into line; returns its length and
  // raises Nrlinii, or after an overlong line gives the notice
  // "Zbyt maly bufor: %d \n" and returns a non-zero value without raising
  // Nrlinii.
  int getline();
  // 1 when line does not begin with ';'.
  int emptyline() const;
  // Appends line to wers at k; what does not fit wers marks the line overlong.
  void copy();
  // Assembles the next logical line of plik in wers.
  void getwers();
  // Classifies wers: 1 accepted (typ1 gives the shape), -1 special, 0
  // malformed (an overlong line counts as malformed).
  int jestok();
  // Splits wers into wiersz according to typ1.
  void werscopy();

  // Hands a notice to uwagi.
  void uwaga(const std::string& tekst) const;
};

}  // namespace kep
