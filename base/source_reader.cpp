#include "base/source_reader.h"

#include "common/state.h"

namespace kep {

Wiersz wiersz;
char line[kLine];
int inchar;
int dluglinii;
int Nrlinii;
char wers[kWers];
int k;
int typ1;
int typs;
int zadlugi;

// TODO(base): not yet written.
int getline(std::FILE*) { return 0; }
int emptyline() { return 1; }
void copy() {}
void getwers() { inchar = -1; dluglinii = 0; }
int jestok() { return 0; }
void werscopy() {}

}  // namespace kep
