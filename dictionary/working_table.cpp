#include "dictionary/working_table.h"

namespace kep {

Haslo slowtable[kTablica];
std::int32_t slowfree;
std::int32_t begchain;

// TODO(dictionary): not yet written.
int dosl(const char*, const char*) { return 0; }
void doslownika() {}
void cleanslow() { slowfree = 0; begchain = 0; }

}  // namespace kep
