// The analyser menu: a form from the keyboard, its analysis with the report
// and the proposal dialogue, the file analysis, and four option switches.
#pragma once

namespace kep {

extern char NAJFORM[31];  // FORM without its leading "naj", else empty
extern char OPIS[31];     // required description of a top-level search: always empty
extern int mozenaj;       // 1 when FORM begins with "naj"
extern int wynanalizy;    // result of the last analizuj

void printm3();
// Cuts buf at its first newline: 1 when there was one, else 0.
int stripnewlines(char* buf);
// The "naj" rule and the two tries of one candidate in formy[ktora].
void analizujkandydata();
// The analysis block of the current word into the results file.
void piszblok();
// The empty block into the results file.
void piszpustyblok();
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
// The menu, entered with "a" from the main menu.
void menuanalizy();

}  // namespace kep
