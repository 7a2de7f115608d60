#include "analysis/segmentation.h"

namespace kep {

char znaki[31];
int dlugznak;
char przedr[31];
int JEST;

// TODO(analysis): not yet written.
int analizuj(const char*, const char*) { return 0; }
void formtowiersz(const char*, const char*, int) {}
int jestsamo(int c) { return c; }

}  // namespace kep
