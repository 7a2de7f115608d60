// The tokens of a text line by line, as the token filter (kep99 -t) and the
// library read them. Each line is read on its own, so what a line gives
// depends only on that line.
//
// A line is UTF-8 or ISO-8859-2, read as a sequence of characters (code
// points; in ISO-8859-2 one byte each). It is cut at blanks: the ASCII
// blanks (space, tab, CR, LF, VT, FF), every Unicode space separator (Zs:
// U+00A0, U+2000 to U+200A, U+202F, U+205F, U+3000, U+1680), and the
// invisible U+200B and U+FEFF. Between blanks:
//
//   word      a run of letters (any script; combining marks go with them).
//             A word of letters of the Polish alphabet only, of at most 30,
//             is looked up (lowercased); any other is unknown as written
//             (Škoda, café, Müller, Москва).
//   compound  words joined by '-' or '/' with nothing between
//             (biało-czerwony, e-mail, i/lub): looked up joined, as the
//             lexicon's importer stores such forms (e-mail as email). The
//             caller gives it when the lexicon knows it whole, else its
//             parts, which follow it in the list.
//   number    a run of ASCII digits, with each '.' or ',' that stands
//             between two digits (3,14; 1.000.000).
//   sign      any other character, one token each: punctuation, symbols,
//             controls, a malformed UTF-8 sequence (written U+FFFD).
//
// With markup on, '%' starts a comment to the end of the line (no tokens)
// and '[' a note up to the next ']' or the end of the line; a note right
// after a word (or compound) is that word's note, any other is dropped.
//
// A character of a UTF-8 line that ISO-8859-2 cannot hold and a malformed
// sequence are reported ("Wiersz 5: znaki spoza ISO-8859-2: U+201E U+201D",
// "Wiersz 5: błędny zapis UTF-8: 2").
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

enum class Rodzaj : unsigned char {
  slowo,   // looked up by its key
  obce,    // a word the lexicon cannot hold: unknown as written
  znak,    // a sign (interp)
  liczba,  // a number (dig)
};

// One token of a line.
struct SlowoTekstu {
  Rodzaj rodzaj = Rodzaj::znak;
  char slowo[kForma] = {};   // of a word looked up: its letters lowercased (ISO-8859-2); else empty
  char notatka[kNawias] = {};  // its note (with markup)
  int czesci = 0;            // of a compound: how many tokens after it are its parts
  std::string jak;           // as written, in the line's encoding
  std::size_t od = 0;        // the bytes [od, do_) of the line that hold it
  std::size_t do_ = 0;
  std::size_t zod = 0;       // and its characters [zod, zdo), counted from the line's start
  std::size_t zdo = 0;
};

// The bytes of the next line of text (its line end included) as lines are
// cut; 0 when the text is empty. When koniec is false, the text may go on
// beyond what is given: then 0 also means that more is needed to tell.
std::size_t dlugoscwiersza(std::string_view tekst, bool koniec, bool utf8);

// The characters of a piece of a line (code points in UTF-8, each malformed
// sequence one; bytes in ISO-8859-2), as CzytnikWierszy counts them.
std::size_t ileznakow(std::string_view linia, bool utf8);

// 1 for a character that the tokens take for a blank (above).
bool odstep(char32_t kod);

// The report of one line's characters that ISO-8859-2 cannot hold and of
// its malformed UTF-8 sequences, as the filter and a batch run over a
// UTF-8 text give it: "Wiersz 5: znaki spoza ISO-8859-2: U+201E U+201D"
// (the first kPokazane named, " ..." after them when there are more) and
// "Wiersz 5: błędny zapis UTF-8: 2", each a line of its own.
class ZnakiWiersza {
 public:
  static constexpr std::size_t kPokazane = 8;

  void obcy(char32_t kod) {
    if (obcych_ < kPokazane) pokazane_[obcych_] = kod;
    ++obcych_;
  }
  void bledny() { ++blednych_; }
  // Appends the report of line numer to bledy (nothing when the line had
  // neither) and starts over for the next line.
  void zglos(long numer, std::string& bledy);

 private:
  char32_t pokazane_[kPokazane] = {};
  std::size_t obcych_ = 0, blednych_ = 0;
};

// Reads lines one at a time; keeps its working buffers from one to the
// next, so one per thread.
class CzytnikWierszy {
 public:
  // The tokens of line (numbered numer, for the reports) into slowa, which
  // is emptied first; reports appended to bledy. kolumna is the number of
  // characters of the same line before this piece (0 but for the second
  // and later pieces of a line longer than kWierszMax); it is added to
  // every zod and zdo. Returns the number of characters of the piece.
  std::size_t czytaj(std::string_view linia, long numer, bool utf8, bool znaczniki, std::size_t kolumna,
                     std::vector<SlowoTekstu>& slowa, std::string& bledy);

 private:
  void dekoduj(std::string_view linia, long numer, std::string& bledy);

  std::vector<char32_t> kody_;     // the line's characters
  std::vector<std::uint32_t> od_;  // where each begins in the line; and its end
  bool czysty_ = true;             // no malformed sequence in the line
};

// Goes through the tokens of a line as the caller gives them: f(s) for
// each; for a compound, znany(s) says whether the lexicon knows it whole:
// then f(s) and its parts are passed over, else its parts are given.
template <class Znany, class F>
void kolejno(const std::vector<SlowoTekstu>& slowa, Znany&& znany, F&& f) {
  for (std::size_t i = 0; i < slowa.size(); ++i) {
    const SlowoTekstu& s = slowa[i];
    if (s.czesci > 0) {
      if (!znany(s)) continue;
      i += static_cast<std::size_t>(s.czesci);
    }
    f(s);
  }
}

}  // namespace kep
