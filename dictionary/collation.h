// The collation of kep99's dictionary: the Polish alphabet over ISO-8859-2
// text, decided pair by pair at the first differing byte (the rules do not
// come from one rank per byte and are not transitive across byte classes).
#pragma once

namespace kep {

// 0 for equal texts; otherwise -1, +1 or a signed byte difference, negative
// when a sorts before b.
int stringcmp(const char* a, const char* b);

}  // namespace kep
