#include "shell/base_menu.h"

namespace kep {

// TODO(shell): not yet written.
void printm2() {}
void infobaza() {}
void budujbaze() {}
void menubazy() {}

}  // namespace kep
