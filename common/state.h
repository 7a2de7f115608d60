// The session's state, which the shell owns and the subsystems it calls
// read: the file paths fixed at start-up, the option switches, the streams
// of the text under analysis and of the results files, the word read last,
// and the working strings of the lookup on the dictionary file. A base
// build keeps its working state in its Budowa (base/builder.h); an analysis
// keeps its own in its Analiza (analysis/analysis.h) and reads none of
// this. Starting values are given at start-up by the shell
// (kep::poczatek), in their documented order.
#pragma once

#include <cstdio>

namespace kep {

constexpr int kSciezka = 100;  // capacity of a path buffer
constexpr int kForma = 31;     // capacity of a form or headword: 30 characters
constexpr int kNawias = 8;     // capacity of a bracketed note: 7 characters
constexpr int kOpis = 22;      // capacity of a description code: 21 characters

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

// Working strings of the analyser menu.
extern char FORM[kForma];      // an example form
extern char fhaslowa[kForma];  // the headword built for it
extern char opis[kOpis];       // the description code of its line

}  // namespace kep
