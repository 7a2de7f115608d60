#include "base/builder.h"

namespace kep {

int pointfree;

// TODO(base): not yet written.
void dozbioru() {}
void wpiszopis() {}
int nieto(int, const char*) { return 1; }
int isdiakryt(int c) { return c == '"'; }

}  // namespace kep
