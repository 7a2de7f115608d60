// The shell's own state over one run of the program: the loop state of the
// menus, the settings of a batch run, and the name, counts and times of the
// file analysis. kep99() makes one and hands it, by reference, to the menus
// and to the commands that read or change it. The switches and streams that
// the subsystems read stay in common/state.h.
#pragma once

#include <sys/times.h>

#include "shell/file_analysis.h"

namespace kep {

struct Sesja {
  // The menus.
  int DALEJ = 1;           // 1 while the main loop runs
  int DAL = 0;             // 1 while the base or analyser menu runs
  char cakey[10] = {};     // the last main-menu line
  char mcakey[10] = {};    // the last line of the base or analyser menu
  int koniecwejscia = 0;   // 1 once a menu met the end of standard input

  // A batch run.
  int batchpom = 0;        // 1 once the text is analysed or the analyser cannot start
  const char* plikwsadowy = nullptr;  // the text named on the command line, or null
  int watkiwsadu = 1;      // threads of the file analysis (-j)

  // The file analysis.
  char filename[kNazwaWsad] = {};  // name of the text file
  long ileform = 0;        // words counted
  long ilewlasnych = 0;    // words skipped by their note
  long ilezlych = 0;       // words without interpretations
  struct tms buf1 {}, buf2 {};  // process times at the start and the end
  long lrzecz1 = 0, lrzecz2 = 0;  // elapsed-time readings at the start and the end
};

}  // namespace kep
