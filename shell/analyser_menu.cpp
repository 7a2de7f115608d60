#include "shell/analyser_menu.h"

namespace kep {

char NAJFORM[31];
char OPIS[31];
int mozenaj;
int wynanalizy;

// TODO(shell): not yet written.
void printm3() {}
int stripnewlines(char*) { return 0; }
void analizujkandydata() {}
void piszblok() {}
void piszpustyblok() {}
void menuanalizy() {}

}  // namespace kep
