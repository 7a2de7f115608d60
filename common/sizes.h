// The capacities of the fixed text buffers that the program's records and
// messages are made of: what they hold decides what is cut, so they are
// part of the program's behaviour. A capacity of n bytes holds at most
// n - 1 characters and the terminating NUL.
#pragma once

namespace kep {

constexpr int kSciezka = 100;  // capacity of a path buffer
constexpr int kForma = 31;     // capacity of a form or headword: 30 characters
constexpr int kNawias = 8;     // capacity of a bracketed note: 7 characters
constexpr int kOpis = 22;      // capacity of a description code: 21 characters

}  // namespace kep
