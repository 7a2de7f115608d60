// The word reader: the next word of a text, lowercased and letters only,
// with its bracketed note, echoing the text read into the results file that
// the caller gives.
//
// Text syntax: words are runs of letters (ASCII and the eighteen Polish
// letters of ISO-8859-2); other characters inside a word are left out of it.
// A word ends at a blank after a letter, a line feed, a carriage return,
// '%', '[' or the end of input, and holds at most 30 letters. '%' starts a
// comment to the end of its line; '[' starts a note up to the next ']'.
//
// A word of exactly 30 letters ends like any other word; when '[' ends it,
// the results file gets "<-[" in place of that '[', and the note follows as
// after any word. A longer one is
// cut: the results file gets "<-" before its 31st character and the rest of
// it is passed over; a comment or a note right after it is still read as
// one (the note then belongs to the word).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kep {

// The word as it stands in the text: the characters read from its first
// letter to its last one, capitals and inner characters kept (for an
// overlong word, its passed-over rest too), and where the first of them
// lies among the characters that the call read (0 for the first of them).
// Empty, at 0, when no letter was read.
struct Napis {
  std::string tekst;
  long od = 0;
};

// Where the reading of a text stands, carried by the caller from one call
// of gs to the next: the line under way (1 and the line feeds read so far),
// and, once the end of the text has cut a note short (a '[' with no ']'
// after it), the line of that '['.
struct Miejsce {
  long wiersz = 1;
  long notatka = 0;  // 0: no note was cut short
};

// Reads the next word of stream into word (31 bytes) and its note into note
// (8 bytes; a longer note is echoed whole and stored cut to 7 characters).
// Keyboard input (stream == klawiatura) also echoes to the screen. Returns
// -1 when the end of input was met during the call, else 0; the word and the
// note returned with -1 are valid. When napis is given, it receives the word
// as written; what the call reads, returns and echoes is the same either way.
// The text read is echoed into wyniki (the results file) when it is given;
// miejsce, when given, is kept up to date. No other thread may use stream
// or wyniki during the call.
int gs(char* word, char* note, std::FILE* stream, Napis* napis = nullptr, std::FILE* wyniki = nullptr,
       Miejsce* miejsce = nullptr);
// The same reading of a text in memory, from tekst up to koniec (tekst is
// moved past what the call read), its echo appended to wyniki: what a
// stream of those bytes gives, but that no signal is looked at.
int gs(char* word, char* note, const char*& tekst, const char* koniec, std::string& wyniki, Miejsce* miejsce);

// Where a text may be cut so that its parts, each read by gs from its start
// as a text of its own, read as the whole text does: right after a line
// feed that no note holds open (a comment ends there, a word too). The
// state of the scan is carried from one piece of the text to the next.
struct Ciecie {
  enum class Stan : unsigned char { tekst, komentarz, notatka };
  Stan stan = Stan::tekst;
  long wiersze = 0;  // line feeds scanned
  // Scans the n bytes from p up to just past the first line feed at least
  // najmniej bytes from p where the text may be cut, and returns how many
  // bytes that is; 0, all n scanned, when there is none.
  std::size_t szukaj(const char* p, std::size_t n, std::size_t najmniej);
};

// 1 when a word's note keeps it from analysis (a proper name or an
// abbreviation): a note beginning with '/', '=', '+' or '$'.
bool pomijany(const char* notatka);
// The small letter of a word-reader letter, or 0 when c is no letter.
int malalitera(int c);

}  // namespace kep
