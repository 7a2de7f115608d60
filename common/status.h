// The status type of the whole program (include/kep99/status.h) under the
// names the program's own code uses.
#pragma once

#include "kep99/status.h"

namespace kep {

using Status = kep99::Status;
using Kod = kep99::Code;

}  // namespace kep
