// The analyser menu: a form from the keyboard, its analysis with the report
// and the proposal dialogue, the file analysis, and four option switches.
#pragma once

#include <string>
#include <string_view>

#include <cstdio>

#include "analysis/analysis.h"

namespace kep {

struct Menu;
struct Sesja;

void printm3(const Sesja& s);
// Cuts buf at its first newline: 1 when there was one, else 0.
int stripnewlines(char* buf);
// The analysis block of a's word, filtered by the switch filtrowac and the
// word's note, appended to out; piszblok: the session's word into its
// results file.
void blok(const Analiza& a, std::string& out, int filtrowac, const char* note);
void piszblok(const Sesja& s, const Analiza& a);
// The empty block into the results file f.
// The block of a word with no interpretations, or kept from analysis.
inline constexpr std::string_view kPustyblok = "%\n{ }%\n";
void piszpustyblok(std::FILE* f);
// Opens both results files with mode, refusing names that are no regular
// file (a named pipe there would wait for ever); 0 after a message when one of them
// cannot be opened (then neither is left open). The results file is locked
// until it is closed, so that two runs in one working directory do not mix
// their blocks; a run that finds it locked waits (common/lock.h) and gives
// up with 0 after the wait allowed.
int otworzwyniki(Sesja& s, const char* mode);
// Closes the results file and the unrecognised-forms file; 0 after a message
// when what was written to one of them did not all reach it.
int zamknijwyniki(Sesja& s);
// The menu, entered with "a" from the main menu, and its table.
void menuanalizy(Sesja& s);
const Menu& tablicaanalizy();

}  // namespace kep
