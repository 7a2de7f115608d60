#include "analysis/special_endings.h"

namespace kep {

Specjalny specjalny[kSpecjalne];
int ilespec;
Forma formy[kFormy];
int jestform;

// TODO(analysis): not yet written.
int samogloska(int) { return 0; }
void specini() {}
void sprawdzspec() {}
void piszspec() {}

}  // namespace kep
