#include "analysis/matching.h"

namespace kep {

Interpretacja wynik[kWynik];
int ilewyn;
int poziom;
int ktora;
int ktory;
int cws;
char ch;
char chch[10];

// TODO(analysis): not yet written.
int szukajw(const char*, const char*) { return 0; }
int sprawdz(const char*, const char*) { return 1; }
void has() {}
void haslo(const char*) {}
int bylo(int) { return 0; }
int filtruj(int) { return 1; }

}  // namespace kep
