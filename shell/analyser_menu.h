// The analyser menu: a form from the keyboard, its analysis with the report
// and the proposal dialogue, the file analysis, and four option switches.
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "shell/state.h"

namespace kep {

struct Menu;
struct Sesja;

void printm3();
// Cuts buf at its first newline: 1 when there was one, else 0.
int stripnewlines(char* buf);
// The analysis block of a's word, filtered by the switch and the word's
// note, appended to out; into the results file.
void blok(const Analiza& a, std::string& out, const char* note = nawias);
void piszblok(const Analiza& a);
// The empty block into the results file.
void piszpustyblok(std::FILE* f = wynfile);
// Opens both results files with mode, refusing names that are no regular
// file (a named pipe there would wait for ever); 0 after a message when one of them
// cannot be opened (then neither is left open). The results file is locked
// until it is closed, so that two runs in one working directory do not mix
// their blocks; a run that finds it locked waits (common/lock.h) and gives
// up with 0 after the wait allowed.
int otworzwyniki(const char* mode);
// Closes the results file and the unrecognised-forms file; 0 after a message
// when what was written to one of them did not all reach it.
int zamknijwyniki();
// The menu, entered with "a" from the main menu, and its table.
void menuanalizy(Sesja& s);
const Menu& tablicaanalizy();

}  // namespace kep
