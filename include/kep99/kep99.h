// kep99 as a library: the morphological analyser of Polish that the kep99
// program is built on, for programs that link it.
//
//   #include <kep99/kep99.h>
//
//   std::unique_ptr<kep99::Engine> engine;
//   kep99::Status s = kep99::Engine::open("/path/to/base", engine);
//   if (!s) { std::cerr << s.message() << '\n'; return 1; }
//   for (const kep99::Token& t : engine->analyse("Ala ma kota.\n"))
//     for (const kep99::Reading& r : t.readings) std::cout << t.word << ' ' << r.lemma << ' ' << r.tag << '\n';
//
// An Engine is one opened base directory: the record file "baza.kep" with
// its hash index "baza.hsh", the dictionary of confirmed interpretations
// "slow98.kep" (a base without one confirms nothing) and the legend
// "legenda.txt" of tags (optional). It reads them once when it is opened
// and holds them until it is destroyed; it never writes to the directory
// and takes no lock. Any number of engines may be open at once, on the same
// base or on different ones.
//
// Threads: an open Engine is only read. analyse() and analyse_word() may be
// called from any number of threads at once on one Engine; each call keeps
// its working state to itself. What a word gave (for its options) is kept
// in a memo of the Engine's, shared by every call and bounded (64 MB), so
// a word met before is answered without a second analysis.
//
// Text: the API speaks UTF-8 both ways. A text is cut into tokens as the
// kep99 program's filter (-t) cuts it: at every blank (the ASCII ones and
// the Unicode spaces: U+00A0, U+2009, U+202F, ...); a run of letters is a
// word, a run of digits (with a '.' or ',' between two of them) a number,
// and every other character (punctuation, symbols) a token of its own. Words
// joined by '-' or '/' are one token when the lexicon knows them whole
// ("e-mail"), else their parts and the '-' or '/' between them. A word with
// letters outside the Polish alphabet ("Škoda", "café") is one token as
// written, with the lexicon's readings of that spelling where the base has
// them ("Müller"), else unknown. A malformed UTF-8 sequence is a token of
// its own, written U+FFFD.
//
// What analyse() returns is, token for token and reading for reading, what
// "kep99 -t" writes for the same text and options (its --json output holds
// exactly these fields).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kep99/status.h"

namespace kep99 {

// The library's version, "MAJOR.MINOR.PATCH"; the kep99 program built with
// it tells the same.
KEP99_API const char* version();

// What the kep99 program switches with -s and -p.
struct Options {
  // -s: clitics and personal endings ("by", "m", "ście", ...) are cut off
  // the word first, and the rest is analysed too. "by" and a personal
  // ending are cut only where the rest can take them (a past form: "zrobił"
  // of "zrobiłbym"; before "by" also a complementiser, conjunction or
  // particle: "że" of "żebyś"), and they follow the word as tokens of their
  // own (Token::clitic).
  bool special_endings = false;
  // -p: interpretations that the dictionary does not confirm are given too
  // (mark '-'), after the search order.
  bool proposals = false;
  // --markup: '%' starts a comment to the end of its line, and a note
  // "[...]" right after a word is that word's note (a note "[=]", "[/]",
  // "[+]" or "[$]" keeps it from analysis). Off, both are text.
  bool markup = false;
  // --case ignore: a word gets the readings of every spelling the lexicon
  // has of it ("Polska": the noun "Polska" and the adjective "polski").
  // Off (--case exact, the default), those of its spelling as written where
  // the lexicon has it, else of its lower-case spelling, else of every
  // spelling ("Polska": the noun; "Dom" at a sentence's start: "dom";
  // "KRAKÓW": "Kraków"). Either way a lemma is written as the lexicon
  // writes it ("Kraków", "NATO"). This needs a base made by the lexicon's
  // importer (its file "pisownia.kep"); on any other base, words are read
  // in lower case and lemmas are the base's headwords.
  bool ignore_case = false;
};

// One interpretation of a word.
struct Reading {
  std::string lemma;  // the headword
  std::string tag;    // the grammatical characteristic, through the base's legend when it has one
  std::string code;   // the description code of the headword's paradigm
  std::string split;  // the special ending cut off first ("*by"), empty for the whole word
  // '+' confirmed by the dictionary, '-' a proposal (only with proposals
  // on); 0 for the reading of a token the lexicon does not read (tags
  // "interp", "dig", "ign"), which the filter writes as an empty field.
  char mark = '+';
};

// One token of a text with its readings.
struct Token {
  // The token as written (UTF-8).
  std::string word;
  // With markup on, the mark of a note that keeps the word from analysis
  // ("Anna[=]": '='), one of '/', '=', '+', '$'; 0 when it is analysed.
  char skip = 0;
  // Its readings in the program's order. A token the lexicon does not read
  // has one, with itself as its lemma and the tag "interp" (a sign), "dig"
  // (a number) or "ign" (a word the lexicon does not know); a skipped word
  // has none. A word has all its confirmed readings, up to 1024, more than
  // any word of the full lexicon has (the program's analyser and batch run
  // keep 30). A reading that the superlative rule gives (a word "naj..."
  // read without "naj", only where the dictionary confirms no reading of
  // the whole word) has the degree "sup" in its tag where the word without
  // "naj" has "com".
  std::vector<Reading> readings;
  // Empty for a word. For a clitic ("by", or a personal ending: "m", "ś",
  // "śmy", "ście", "em", "eś", "eśmy", "eście") cut off the word before
  // it, with special endings on: the split of that word's readings that
  // cut it off ("*by*m"); it then has one reading, "by" "qub" or "być"
  // "aglt:..." with an empty code and split, and Token::word is its part
  // of the word as written.
  std::string clitic;
  // Where it stands, as the filter's "line", "start" and "end": the line of
  // the text (from 1), and the characters (code points, each malformed
  // sequence one) [begin, end) of that line that hold it, counted from 0 at
  // the line's start. A line longer than 1 MiB is read in pieces and counted
  // on across them.
  std::size_t line = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

class KEP99_API Engine {
 public:
  // Opens the base in the directory dir (with or without its trailing
  // '/'). On failure out is left empty and the status says why, with the
  // message the kep99 program writes for it ("Baza jest niedostępna!", ...)
  // and the system's errno where there is one.
  static Status open(const std::string& dir, std::unique_ptr<Engine>& out);

  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The readings of one word (UTF-8), as the filter gives them for that
  // word standing alone (without the clitic tokens that analyse() gives
  // after it). A text that holds no token, or more than one, gives the
  // readings of its first token, or none.
  std::vector<Reading> analyse_word(std::string_view word, const Options& options = {}) const;

  // The tokens of a UTF-8 text with their readings, in the order of the
  // text. Each line is read on its own (with markup, a note "[...]" or a
  // comment "%" ends with its line at the latest), as in the filter.
  std::vector<Token> analyse(std::string_view text, const Options& options = {}) const;

  // The directory the engine was opened on, with its trailing '/'.
  const std::string& directory() const;

  struct Impl;

 private:
  explicit Engine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kep99
