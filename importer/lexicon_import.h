// The lexicon importer: turns a list of (form, lemma, tag) triples into a
// base directory that kep99 analyses with no change of its own: the base
// source "baza.x" (built into baza.kep and baza.hsh by the base menu's "d"),
// the dictionary "slow98.kep" of confirmed (headword, description code)
// pairs, and the legend "legenda.txt" of the codes used.
//
// Input: one triple a line, form TAB lemma TAB tag, UTF-8 or ISO-8859-2
// (each line is taken as UTF-8 when it is valid UTF-8, else as ISO-8859-2);
// a tag field may join several tags with '+'.
//
// How a form is found again. Every form is taken in lower case, as the word
// reader gives it, and only when it is made of letters the word reader
// keeps (ASCII and Polish); every headword is taken in lower case. The forms
// of one headword are split into a stem, the longest beginning of the
// headword that at least half of the forms share, and an ending; the set of
// (ending, tag) rules together with the headword's own ending is its
// paradigm, and each paradigm gets one description code. For every rule of
// a paradigm the base holds a record
//     key "-" + tail + ending,  description code + " " + gram,  pattern "-" + tail + headword ending
// where the tail is the last letters of the stem (none, or as many as keep
// the run of a key within the run limit), and the dictionary holds the pair
// (headword, code) of every headword. A form analysed against such a record
// yields prefix + tail + headword ending, which the dictionary confirms only
// when that headword has this very paradigm, so the analysis confirms the
// lexicon's own lemmas and tags. Forms that do not begin with the stem
// (suppletion, the negated and superlative forms) get whole-form records:
// key "(" + form, pattern "(" + headword.
//
// Limits kept: keys, descriptions and patterns of at most 21 characters (the
// record's fields hold 22, 22 and 21 bytes), forms and headwords of at most
// 30, headwords with no blank and none of the base source's marks ; > / % +.
#pragma once

#include <cstdio>
#include <string>

namespace kep::imp {

struct Opcje {
  int ciag = 128;     // longest run of one key that the tails aim at
  bool postep = true; // progress lines while reading and writing
};

// What an import read, left out and wrote.
struct Raport {
  long wiersze = 0;           // lines read
  long trojki = 0;            // (form, lemma, tag) triples taken
  long zlewiersze = 0;        // lines without three fields
  long zlehasla = 0;          // triples whose headword cannot be a kep99 headword
  long zleformy = 0;          // triples whose form is not a word of at most 30 letters
  long pominiete = 0;         // taken triples no record can give (too long for a record)
  long hasla = 0;             // headwords
  long paradygmaty = 0;       // paradigms (description codes)
  long tagi = 0;              // tags (grammatical characteristics)
  long rekordy = 0;           // records of the base source
  long rekordycale = 0;       // of them whole-form records
  long klucze = 0;            // distinct keys
  long najdluzszy = 0;        // longest run of one key
  long pary = 0;              // pairs in the dictionary
  long nieosiagalne = 0;      // pairs left out because the dictionary's search cannot reach them
};

// ISO-8859-2 text of one field: decoded from UTF-8 when s is valid UTF-8,
// else s itself. wszystko is cleared when a character has no ISO-8859-2
// byte; such characters are left out.
std::string latin2(const std::string& s, bool& wszystko);
// ISO-8859-2 lower case: ASCII and every capital that has a small letter.
std::string malymi(const std::string& s);
// The form as the word reader gives it: lower case, only ASCII and Polish
// letters kept.
std::string jakczytnik(const std::string& latin2text);
// The grammatical characteristic of a tag: the tag itself when it has at
// most 11 characters among a-z, 0-9, '.', ':'; otherwise assigned by the
// importer (see the legend).
bool tagwprost(const std::string& tag);

// Reads the triples from in and writes baza.x, slow98.kep and legenda.txt
// into the directory katalog (given with its closing '/'). Returns 1 on
// success, 0 after a message when a file cannot be written.
int importuj(std::FILE* in, const std::string& katalog, const Opcje& o, Raport& r);

}  // namespace kep::imp
