// The lexicon importer: turns a list of (form, lemma, tag) triples into a
// base directory that kep99 analyses with no change of its own: the base
// source "baza.x" (built into baza.kep and baza.hsh as the base menu's "d" does),
// the dictionary "slow98.kep" of confirmed (headword, description code)
// pairs, the legend "legenda.txt" of the codes used, and the table of the
// lexicon's spellings "pisownia.kep" (base/spelling_table.h), which keeps
// for the token filter and the library what the case policy leaves out of
// the base: the readings of each spelling of a form, lemmas as written.
//
// Input: one triple a line, form TAB lemma TAB tag, UTF-8 or ISO-8859-2
// (each line is taken as UTF-8 when it is valid UTF-8, else as ISO-8859-2);
// a tag field may join several tags with '+'.
//
// How a form is found again. kep99's word reader gives every word in lower
// case with everything but letters left out, so a form is taken as the
// reader gives it: in lower case, and joined where the lexicon writes it
// with hyphens (e-mail as email) unless the joined spelling is a word of the
// lexicon of its own. Several spellings of the lexicon read alike (po, Po,
// PO); the case policy decides whose triples the read form gets (see
// Wielkosc). A headword is the lemma in lower case, a blank written as '~'
// (the one printable byte that kep99's collation orders consistently with
// the letters, so that the dictionary's search finds such headwords).
// The triples of one headword are split by part of speech into its
// paradigm entries: a preposition and a noun of one spelling are two
// entries, each with its own dictionary pair. The forms of an entry are
// split into a stem, the longest beginning of the headword that at least
// half of the forms share, and an ending; the set of (ending, tag) rules
// together with the headword's own ending is its paradigm, and each
// paradigm gets one description code: its part of speech, then its number.
// A paradigm of a single entry (and those beyond the numbers a code has
// room for) is not kept: its entry's forms are listed whole, under the part
// of speech's paradigm 0.
// For every rule of a paradigm the base holds a record
//     key "-" + tail + ending,  description code + " " + gram,  pattern "-" + tail + headword ending
// where the tail is the last letters of the stem (none, or as many as keep
// the run of a key within the run limit), and the dictionary holds the pair
// (headword, code) of every entry. A form analysed against such a record
// yields prefix + tail + headword ending, which the dictionary confirms only
// when that headword has an entry of this very paradigm, so the analysis
// confirms the imported lemmas and tags and no others. Forms that do not
// begin with the stem (suppletion, the negated and superlative forms) get
// whole-form records: key "(" + form, pattern "(" + headword.
//
// Limits kept: keys, descriptions and patterns of at most 21 characters (the
// record's fields hold 22, 22 and 21 bytes), codes of at most 7 (an
// interpretation's field), forms and headwords of at most 30, headwords
// with none of the base source's marks ; > / % +.
#pragma once

#include <cstdio>
#include <string>

namespace kep::imp {

// Which spellings of the lexicon a read form stands for. The spellings of
// a form are its lower-case one, the capitalised one (a capital, then small
// letters), the others (capitals, mixed), and the same three written with
// hyphens; a hyphenated spelling counts only when no spelling without
// hyphens reads alike.
enum class Wielkosc {
  wszystkie,  // every spelling
  male,       // the lower-case spelling where the lexicon has one, else all the others
  kolejno,    // the lower-case spelling, else the capitalised, else the others
};

struct Opcje {
  int ciag = 128;                       // longest run of one key that the tails aim at
  bool postep = true;                   // progress lines while reading and writing
  Wielkosc wielkosc = Wielkosc::male;   // the case policy
};

// What an import read, left out and wrote. Triple counts are of (form,
// lemma, tag) triples, one per tag of a line.
struct Raport {
  long wiersze = 0;           // lines read
  long trojki = 0;            // triples taken
  long zlewiersze = 0;        // lines without three fields
  long zlehasla = 0;          // triples whose headword cannot be a kep99 headword
  long zleformy = 0;          // triples whose form is not a word of at most 30 letters (hyphens apart)
  long wielkosc = 0;          // triples left out for another spelling of their form (the case policy)
  long laczone = 0;           // of the taken, triples of a hyphenated form, joined
  long zajete = 0;            // triples of a hyphenated form whose joined spelling is a word of its own
  long wielowyrazowe = 0;     // of the taken, triples of a headword with a blank
  long pominiete = 0;         // taken triples no record can give (too long for a whole-form record)
  long hasla = 0;             // headwords
  long wpisy = 0;             // paradigm entries: (headword, part of speech)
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
// The part of speech that opens the codes of a tag's paradigms: the tag's
// first field, with a verb's participles and gerunds under "verb", the
// adjective's special forms under "adj" and the depreciative under "subst".
std::string czescmowy(const std::string& tag);

// Reads the triples from in and makes the base in the directory katalog
// (given with its closing '/'): baza.x, slow98.kep, legenda.txt and
// pisownia.kep, and the record file and hash file built from that source,
// all six as one new
// generation (base/generation.h), under the base lock. Returns 1 on
// success, 0 after a message when a file cannot be written or the build
// fails: the base that was there is then left as it was.
int importuj(std::FILE* in, const std::string& katalog, const Opcje& o, Raport& r);

}  // namespace kep::imp
