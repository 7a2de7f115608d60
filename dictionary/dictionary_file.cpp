#include "dictionary/dictionary_file.h"

namespace kep {

std::FILE* slowfile;
int slowfil;
std::FILE* slowbakfile;
int slowbak;
std::int32_t slowcurrentsize;
std::int32_t nowyslow;
std::int32_t modified;
std::int32_t sizofhas;
char slowfhaslowa[47];
char slowopis[22];
char slowdodatki[16];

// TODO(dictionary): not yet written.
void slowstart() {}
void slowstart1() {}
int changeslow() { return 0; }
void mergesl() {}
void flushslow() {}
void wczytaj(int) {}
int czywslowniku() { return 0; }

}  // namespace kep
