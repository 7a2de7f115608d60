// The options of a batch run (-b) and of the token filter (-t) on the
// command line:
//
//   kep99 -b [-s] [-p] [-j N] [FILE]
//   kep99 -t [-s] [-p] [-j N] [-e utf-8|iso-8859-2] [--json] [--markup] [FILE|-]
//
// -s turns the special endings on, -p the proposals (interpretations that
// the dictionary does not confirm are collected too, marked "-", with no
// dialogue), -j N analyses on N threads (1 to kWatkiMax) with the same
// output as on one. -e, --json and --markup belong to the filter only. Options and
// the file may stand in any order after the mode.
//
// A -b line without any of these options keeps its old reading: the switch
// alone or with one more word is a batch run over that text, with two or
// more further words an interactive start that ignores them.
#pragma once

namespace kep {

constexpr int kWatkiMax = 256;

struct Opcje {
  bool filtr = false;  // -t
  int sspec = 0;       // -s
  int propozycje = 0;  // -p
  int watki = 1;       // -j N
  bool utf8 = true;    // -e: the text and the output are UTF-8, else ISO-8859-2
  bool json = false;   // --json
  bool znaczniki = false;  // --markup: '%' comments and "[...]" notes
  const char* plik = nullptr;  // the text named; nullptr: none (for -t, "-" is standard input)
};

// Reads the words of argv after argv[1] (the mode, "-b" or "-t") into o.
// 1 when they are options of the mode and at most one file; 0 when they
// are not (o is then undefined).
int czytajopcje(int argc, char** argv, Opcje& o);

// 1 when one of the words after argv[1] is an option word of the two modes
// (so that a -b line is read with its options, not by its old reading).
int maopcje(int argc, char** argv);

struct Sesja;

// The command line of a -b run: sets batch mode, its options, and the
// session's text and threads (-j), or leaves the start interactive (the old
// reading of a line without options). -1 after the message
// "\n Nie rozumiem parametrów !" for a line with options that it cannot read.
int wsadowy(Sesja& s, int argc, char** argv);

}  // namespace kep
