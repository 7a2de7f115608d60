// The collation of kep99's dictionary: the Polish alphabet over ISO-8859-2
// text, decided pair by pair at the first differing byte (the rules do not
// come from one rank per byte and are not transitive across byte classes).
//
// At the first differing position, with A the byte of a and B that of b,
// the first rule that fits decides:
//   1  A is NUL                                  -1
//   2  B is NUL                                  +1
//   3  A is ż                                    +1   ż sorts after every byte
//   4  B is ż                                    -1
//   5  A is ą, B an ASCII letter                 +1 if B is 'a', else -1
//   6  B is ą, A an ASCII letter                 -1 if A is 'a', else +1
//   7  A one of ć ę ł ń ó ś ź, B an ASCII letter  +1 if B <= A's base letter, else -1
//   8  B one of ć ę ł ń ó ś ź, A an ASCII letter  -1 if A <= B's base letter, else +1
//   9  A and B both among ą ć ę ł ń ó ś ź         -1 if A comes first in that order, else +1
//  10  anything else                             A - B as signed bytes
// On lower-case ASCII and Polish letters this is the Polish alphabet, a
// strict total order; across byte classes it is not transitive.
#pragma once

namespace kep {

// 0 for equal texts; otherwise -1, +1 or a signed byte difference, negative
// when a sorts before b.
int stringcmp(const char* a, const char* b);

}  // namespace kep
