#include "shell/file_analysis.h"

namespace kep {

char filename[20];
long ileform;
long ilewlasnych;
long ilezlych;
struct tms buf1, buf2;
long lrzecz1, lrzecz2;

// TODO(shell): not yet written.
long czasstart() { return 0; }
void czasstop(const char*) {}
void analizapliku(int, char**) {}

}  // namespace kep
