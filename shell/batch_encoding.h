// A batch run's text and results files in UTF-8 (-e utf-8): streams that
// convert at the edge, so that the word reader, the analysis and the
// writing of the results work in ISO-8859-2 as ever; and the look of a
// text read as ISO-8859-2 that is UTF-8.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace kep {

// A stream that reads the UTF-8 text of surowy as ISO-8859-2, one byte a
// character. A character that ISO-8859-2 cannot hold becomes a blank when
// the tokens take it for one (U+2009, U+3000, ...: so that the words on its
// two sides stay two), else '?', which the word reader takes for no letter;
// a malformed sequence becomes '?' too. Line ends stay where they are. The
// report of each line that held such characters (tokens.h, ZnakiWiersza;
// lines numbered from 1) goes to zglos as that line is read. Closing the
// stream closes surowy. nullptr, surowy left open, when it cannot be made.
std::FILE* czytajutf8(std::FILE* surowy, std::function<void(const std::string&)> zglos);

// A stream whose ISO-8859-2 bytes go to surowy as UTF-8; a write that fails
// there fails here. Closing it closes surowy, and fails when that fails.
// nullptr, surowy left open, when it cannot be made.
std::FILE* piszutf8(std::FILE* surowy);

// 1 when the text of descriptor fd looks like UTF-8 with Polish letters:
// its first kProbka bytes, read at offset 0 without moving the reading of
// the text, are valid UTF-8 (but for a sequence cut at the end of a full
// sample) and hold one of the eighteen Polish letters as UTF-8. 0 for any
// other text and for one that cannot be read at an offset (a pipe).
constexpr std::size_t kProbka = 64 * 1024;
int wygladanautf8(int fd);

}  // namespace kep
