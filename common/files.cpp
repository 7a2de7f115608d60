#include "common/files.h"

#include <sys/stat.h>

namespace kep {

int zwykly(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int niezwykly(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace kep
