#include "dictionary/collation.h"

#include <cstring>

namespace kep {

// TODO(dictionary): not yet written.
int stringcmp(const char* a, const char* b) { return std::strcmp(a, b); }

}  // namespace kep
