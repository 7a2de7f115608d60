// Start-up and the main menu of kep99: the paths from "KEP", the signal
// handlers, the starting values, the command line, the banner and the main
// menu.
#pragma once

#include <string>

#include "common/status.h"
#include "shell/options.h"
#include "shell/report.h"

namespace kep {

struct Menu;
class Zapis;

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
// The main menu's table.
const Menu& menuglowne();
// 1 when c is one of the characters of klawisze (never for NUL).
int wybor(const char* klawisze, char c);
// The whole program, over a session of its own; returns its exit status (0,
// or -1 when it ended for a signal or a failure that ends it). The one place
// where it ends.
int kep99(int argc, char** argv);
// The process's entry: standard output made unbuffered before any output,
// then kep99.
int uruchom(int argc, char** argv);

}  // namespace kep
