// The paths of the base directory's files, fixed at start-up from the
// environment variable "KEP" (kep::ustawsciezki) as the process's
// configuration, like the environment they come from; only the shell reads
// them and hands the engine what it needs. The session's switches and
// streams are its own (shell/session.h).
#pragma once

#include "common/sizes.h"

namespace kep {

// Paths, filled once at start-up from the prefix in "KEP" (default "BAZA/").
extern char gdzieitok[kSciezka];     // prefix + "baza.x": the base source
extern char gdziebaza[kSciezka];     // prefix + "baza.kep": the record file
extern char gdziehash[kSciezka];     // prefix + "baza.hsh": the hash file
extern char gdzieslow[kSciezka];     // prefix + "slow98.kep": the dictionary
extern char gdzieslowbak[kSciezka];  // prefix + "slownik.bak": the dictionary backup
extern char katbaza[kSciezka];       // the prefix alone

}  // namespace kep
