// The words of a text line by line, as the token filter (kep99 -t) and the
// library read them: each line on its own by the word reader's syntax, so
// that a note or a comment ends with its line at the latest and what a
// line gives depends only on that line.
//
// A line is UTF-8 or ISO-8859-2. A UTF-8 line is decoded into ISO-8859-2
// for the word reader; a character that ISO-8859-2 cannot hold, and a
// malformed sequence, becomes a character that is no letter (0x1A), and is
// reported ("Wiersz 5: znaki spoza ISO-8859-2: U+201E U+201D", "Wiersz 5:
// błędny zapis UTF-8: 2"). The word as written is taken from the line
// itself, in its own encoding, a malformed sequence in it written U+FFFD.
//
// A text is cut into lines at their line ends; a line longer than
// kWierszMax bytes is read as several, each cut after its last blank within
// the limit (or, without one, at the limit, moved back to the first byte of
// a UTF-8 character).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/word_reader.h"
#include "common/sizes.h"

namespace kep {

constexpr std::size_t kWierszMax = std::size_t{1} << 20;

// One word of a line.
struct SlowoTekstu {
  char slowo[kForma];     // as the word reader returns it: lowercased, letters only
  char notatka[kNawias];  // its bracketed note
  std::string jak;        // as written, in the line's encoding
  std::size_t od = 0;     // the bytes [od, do_) of the line that hold it
  std::size_t do_ = 0;
};

// The bytes of the next line of text (its line end included) as lines are
// cut; 0 when the text is empty. When koniec is false, the text may go on
// beyond what is given: then 0 also means that more is needed to tell.
std::size_t dlugoscwiersza(std::string_view tekst, bool koniec, bool utf8);

// Reads lines one at a time; keeps its working buffers from one to the
// next, so one per thread.
class CzytnikWierszy {
 public:
  // The words of line (numbered numer, for the reports) into slowa, which
  // is emptied first; reports appended to bledy.
  void czytaj(std::string_view linia, long numer, bool utf8, std::vector<SlowoTekstu>& slowa, std::string& bledy);

 private:
  bool dekoduj(std::string_view linia, long numer, std::string& bledy);

  std::string l2_;                 // the line in ISO-8859-2
  std::vector<std::uint32_t> od_;  // where each character of l2_ begins in the UTF-8 line; and its end
  Napis napis_;
};

}  // namespace kep
