// The options of a batch run (-b) and of the token filter (-t) on the
// command line, read as getopt_long reads them, after the mode word:
//
//   kep99 -b [-s] [-p] [-j N] [-e utf-8|iso-8859-2] [-q] [FILE]
//   kep99 -t [-s] [-p] [-j N] [-e utf-8|iso-8859-2] [-q] [--json] [--markup] [--case exact|ignore] [FILE|-]
//
//   -s, --special-endings   the special endings on
//   -p, --proposals         interpretations that the dictionary does not
//                           confirm are collected too, marked "-", with no
//                           dialogue
//   -j N, --jobs=N          N threads (1 to kWatkiMax), the output of one
//   -e ENC, --encoding=ENC  the encoding of the text and of what is written
//                           from it (utf-8, iso-8859-2, ...): the filter's
//                           output, the batch run's results files; by
//                           default UTF-8 for the filter, ISO-8859-2 for a
//                           batch run
//   -q, --quiet             nothing said of the text's characters (the
//                           characters that ISO-8859-2 lacks, a text that
//                           looks like UTF-8) and no progress line
//   --json                  the filter's JSON Lines
//   --markup                the filter reads '%' comments and "[...]" notes
//   --case exact|ignore     the filter's readings by the spelling as written
//                           (exact, the default) or of every spelling
//
// A value follows its option in the same word (-j4, --jobs=4) or as the
// next word (-j 4, --jobs 4); options without a value may be bundled
// (-sp, -spj4); "--" ends the options, so that every word after it is the
// text ("-" is the filter's standard input wherever it stands). Options and
// the text may come in any order. Long names are written whole. --json,
// --markup and --case belong to the filter only.
//
// The mode word itself is never bundled (-bs is not -b -s). A -b line
// whose words after the switch are none of these options keeps its old
// reading: the switch alone or with one more word is a batch run over that
// text (-x names a file "-x"), with two or more further words an
// interactive start that ignores them. A word counts as an option when it
// reads as one whole (-s, -sp, -j4, --jobs=4, --json, --): "-sample.txt"
// stays a file name.
#pragma once

#include <string>

namespace kep {

constexpr int kWatkiMax = 256;

struct Opcje {
  bool filtr = false;  // -t
  int sspec = 0;       // -s
  int propozycje = 0;  // -p
  int watki = 1;       // -j N
  bool utf8 = true;    // -e: the text and the output are UTF-8, else ISO-8859-2
  bool kodowanie = false;  // -e was given (a batch run is ISO-8859-2 without it)
  bool cicho = false;  // -q
  bool json = false;   // --json
  bool znaczniki = false;  // --markup: '%' comments and "[...]" notes
  bool wielkosc = true;    // --case: the readings of the spelling as written (exact), else of every one (ignore)
  const char* plik = nullptr;  // the text named; nullptr: none (for -t, "-" is standard input)
};

// Why a command line was refused, and the word(s) refused as written
// ("-x", "--jobs=0", "-j 0", a second text).
struct Odmowa {
  const char* powod = "";  // in ISO-8859-2, e.g. "nieznana opcja"
  std::string slowo;
};

// Reads the words of argv after argv[1] (the mode, "-b" or "-t") into o.
// 1 when they are options of the mode and at most one text; 0 when they
// are not (o is then undefined, and *odmowa, when given, says why).
int czytajopcje(int argc, char** argv, Opcje& o, Odmowa* odmowa = nullptr);

// 1 when one of the words after argv[1] reads as an option of the two
// modes (so that a -b line is read with its options, not by its old
// reading).
int maopcje(int argc, char** argv);

// The refusal of a command line with options: "\n Nie rozumiem parametrów !"
// on the console, as every refused command line gets, then on standard
// error the line "kep99: REASON: WORD" after a line end.
void odmow(const Odmowa& odmowa);

struct Sesja;

// The command line of a -b run: sets batch mode, its options, and the
// session's text and threads (-j), or leaves the start interactive (the old
// reading of a line without options). -1 after odmow for a line with
// options that it cannot read.
int wsadowy(Sesja& s, int argc, char** argv);

// The directory of the base that kep99 -t uses when KEP is unset and the
// current directory has no BAZA/: $XDG_DATA_HOME/kep99/ (when that is an
// absolute path), else $HOME/.local/share/kep99/; empty when neither is
// set. Ends with "/".
std::string katalogdanych();

// Said after the message of a base that cannot be opened, on standard
// error: when KEP names a directory with base files but lacks its closing
// "/", that directory and the value meant; when the filter fell back to
// the user's data directory (KEP unset, no BAZA/), where it looked.
void podpowiedzbazy();

}  // namespace kep
