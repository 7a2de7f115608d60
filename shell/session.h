// The shell's own state over one run of the program: the switches, the
// text under analysis and the results files, the word read last, the loop
// state of the menus, the settings of a batch run, the name, counts and
// times of the file analysis, the base that the analyser menu opened with
// the session's analysis on it, the dictionary's writer and the dialogue. kep99() makes
// one and hands it, by reference, to the menus and to the commands that
// read or change it.
#pragma once

#include <sys/times.h>

#include <cstdio>
#include <memory>

#include "analysis/analysis.h"
#include "analysis/engine.h"
#include "common/memo.h"
#include "common/sizes.h"
#include "common/status.h"
#include "dictionary/dictionary_file.h"
#include "shell/file_analysis.h"

namespace kep {

struct Sesja {
  Sesja();
  ~Sesja();
  Sesja(const Sesja&) = delete;
  Sesja& operator=(const Sesja&) = delete;

  // The writer of the dictionary, made at its first use with the paths as
  // they are then.
  Zapis& zapis();
  // Opens the base for the analyser menu (the record file and its index;
  // the dictionary is opened into it by slowstart1, with its report). Not
  // ok, with the message the analyser says, when it cannot be used.
  Status otworzbaze();
  // The session's analysis on the base opened, its mode set from the
  // switches; the base must be open.
  Analiza& analiza();
  // Gives up an open commit and closes the base.
  void zamknijbaze();

  // The switches: batch mode, set by the command line; the others shown by
  // the menus and flipped by their keys (-s and -p set two of them).
  int batch = 0;        // 1 in batch mode (command-line switch "-b")
  int bezslow = 1;      // 1: writing to the dictionary off
  int tylkowlasne = 1;  // 1: proposals off, only confirmed interpretations are collected
  int sspec = 0;        // 1: special endings are cut off before analysis
  int filtrowac = 0;    // 1: interpretations are filtered by the note "1"

  // The text under analysis during "f" (Infi 1 while it is analysed), the
  // results file "wyniki.kep" and the unrecognised-forms file "brak$$$.kep".
  std::FILE* Infile = nullptr;
  int Infi = 0;
  std::FILE* wynfile = nullptr;
  std::FILE* brakfile = nullptr;

  // The word read last, lowercased, letters only, and its bracketed note.
  char INFORM[kForma] = "";
  char nawias[kNawias] = "";

  // The menus.
  int DALEJ = 1;           // 1 while the main loop runs
  int DAL = 0;             // 1 while the base or analyser menu runs
  char cakey[10] = {};     // the last main-menu line
  char mcakey[10] = {};    // the last line of the base or analyser menu
  int koniecwejscia = 0;   // 1 once a menu met the end of standard input
  int porzucone = 0;       // 1 once confirmations were given up unsaved: the run ends with -1

  // A batch run.
  int batchpom = 0;        // 1 once the text is analysed or the analyser cannot start
  const char* plikwsadowy = nullptr;  // the text named on the command line, or null
  int watkiwsadu = 1;      // threads of the file analysis (-j)
  bool utf8wsadu = false;  // -e utf-8: the text and the results files are UTF-8
  bool kodowaniewsadu = false;  // -e was given at all
  bool cicho = false;      // -q: nothing said of the text's characters, no progress line

  // The file analysis.
  char filename[kNazwaWsad] = {};  // name of the text file
  long ileform = 0;        // words counted
  long ilewlasnych = 0;    // words skipped by their note
  long ilezlych = 0;       // words without interpretations
  struct tms buf1 {}, buf2 {};  // process times at the start and the end
  long lrzecz1 = 0, lrzecz2 = 0;  // elapsed-time readings at the start and the end
  // Blocks already written in this file analysis, by word. Within one file
  // analysis a word's block cannot change: there is no dialogue, so neither
  // the dictionary nor the working table nor a switch changes. Only the
  // filter looks at the note, and a block that it may cut is not kept.
  Memo bloki;

 private:
  std::unique_ptr<Zapis> zapis_;
  std::unique_ptr<Silnik> silnik_;
  std::unique_ptr<Analiza> analiza_;
  std::unique_ptr<Rozmowa> rozmowa_;
};

}  // namespace kep
