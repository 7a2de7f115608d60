// The session's switches, paths and streams, which the shell's commands
// share: the paths fixed at start-up from "KEP", the option switches, the
// text under analysis and the results files, the word read last. Only the
// shell reads and writes them (the engine below it is given what it needs);
// starting values are given at start-up (kep::poczatek).
#pragma once

#include <cstdio>

#include "common/sizes.h"

namespace kep {

// Paths, filled once at start-up from the prefix in "KEP" (default "BAZA/").
extern char gdzieitok[kSciezka];     // prefix + "baza.x": the base source
extern char gdziebaza[kSciezka];     // prefix + "baza.kep": the record file
extern char gdziehash[kSciezka];     // prefix + "baza.hsh": the hash file
extern char gdzieslow[kSciezka];     // prefix + "slow98.kep": the dictionary
extern char gdzieslowbak[kSciezka];  // prefix + "slownik.bak": the dictionary backup
extern char katbaza[kSciezka];       // the prefix alone

// Mode and switches.
extern int batch;        // 1 in batch mode (command-line switch "-b")
extern int bezslow;      // 1: writing to the dictionary off
extern int tylkowlasne;  // 1: proposals off, only confirmed interpretations are collected
extern int sspec;        // 1: special endings are cut off before analysis
extern int filtrowac;    // 1: interpretations are filtered by the note "1"

// Streams. Infile is the text under analysis during "f"; Infi is 1 while a
// text file is being analysed.
extern std::FILE* Infile;
extern int Infi;
extern std::FILE* wynfile;   // results file "wyniki.kep"
extern std::FILE* brakfile;  // unrecognised-forms file "brak$$$.kep"

// The word read last.
extern char INFORM[kForma];    // the word read last, lowercased, letters only
extern char nawias[kNawias];   // the bracketed note read with it

}  // namespace kep
