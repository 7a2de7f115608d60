// Start-up and the main menu of kep99: the paths from "KEP", the signal
// handlers, the starting values, the command line, the banner and the main
// loop with its batch keystrokes.
#pragma once

#include <string>

#include "common/status.h"

namespace kep {

class Zapis;

extern int DALEJ;      // 1 while the main loop runs
extern int batchpom;   // batch progress: 1 once the text is analysed or the analyser cannot start
extern char cakey[10]; // the last main-menu line
extern char mcakey[10];  // the last line of the base or analyser menu
extern int DAL;        // 1 while the base or analyser menu runs
extern const char* plikwsadowy;  // batch mode: the text named on the command line, or null
extern int koniecwejscia;  // 1 once a menu met the end of standard input

// Fills the six path buffers from prefix; 0 when it does not fit them.
int ustawsciezki(const char* prefix);
// Gives the shared state its starting values, in their documented order.
void poczatek();
// Handler of SIGINT, SIGQUIT and SIGTERM.
void konczprace(int sig);
// Handler of SIGALRM.
void wypiszznak(int sig);
// Writes a progress dot when the alarm has rung since the last call.
void kropka();
void printm1();
// Reads one menu line into buf (10 bytes) after writing prompt; at the end of
// input buf becomes "/", so every menu ends as its "/" command does. After a
// terminating signal buf is "/" too, with koniecpracy set: the menus then
// return without acting on it.
void czytajmenu(const char* prompt, char* buf);
// 1 when c is one of the menu's command characters (never for NUL).
int wybor(const char* klawisze, char c);
// The session's writer of the dictionary (dictionary/dictionary_file.h),
// made at its first use with the session's paths; poczatek ends the one of
// an earlier session.
Zapis& zapissesji();
// The front end's printer of what an operation says on its way (the
// writer's and the locks' notices): written at once.
void piszzgloszenie(const std::string& tekst);
// Writes the message of a status that is not ok (nothing for ok, or for one
// without a message); true when s is ok.
bool powiedz(const Status& s);
// Closes whichever of the dictionary, its backup, the record file and the
// hash file are open, in that order, and clears their flags.
void zamknijbaze();
// The whole program; returns its exit status (0, or -1 when it ended for a
// signal or a failure that ends it). The one place where it ends.
int kep99(int argc, char** argv);
// The process's entry: standard output made unbuffered before any output,
// then kep99.
int uruchom(int argc, char** argv);

}  // namespace kep
