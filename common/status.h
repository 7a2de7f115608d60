// The status type of the whole program (include/kep99/status.h) under the
// names the program's own code uses.
#pragma once

#include <functional>
#include <string>

#include "kep99/status.h"

namespace kep {

using Status = kep99::Status;
using Kod = kep99::Code;

// Where an operation that goes on says what happens on its way (a wait for
// the base lock, a leftover put right, the merge of a full working table):
// each notice as the program writes it (ISO-8859-2), in the order they
// arise. The front end gives it and prints them; empty: nothing is said.
using Zgloszenia = std::function<void(const std::string& tekst)>;

}  // namespace kep
