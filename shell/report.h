// How the front end says what an operation reports: its notices as they
// come, its failure's message on the console and the system's cause after
// it on standard error.
#pragma once

#include <string>

#include "common/status.h"

namespace kep {

// The front end's printer of what an operation says on its way (the
// writer's and the locks' notices): written at once.
void piszzgloszenie(const std::string& tekst);
// Writes the message of a status that is not ok (nothing for ok, or for one
// without a message); true when s is ok.
bool powiedz(const Status& s);

}  // namespace kep
