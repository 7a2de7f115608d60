// One analysis: the working state of the search for the interpretations of
// one word at a time, over an opened base and dictionary that it only
// reads. Each analysis owns all it writes, so any number of them can run
// at once on one base and one dictionary.
//
// Road of a word: kandydaci puts the word and, with special endings on, the
// candidates left by cutting them off into formy; slowo analyses each
// candidate from the last added down to the word itself (a candidate
// beginning "naj" is first tried without those letters); analizuj tries
// the search keys of a candidate in their fixed order; szukajw walks the
// run of one key and stores the interpretations of its final records in
// wynik, starting nested searches for derivation records.
#pragma once

#include <vector>

#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "common/sizes.h"
#include "dictionary/dictionary_file.h"

namespace kep {

class Baza;
class Slownik;
class TablicaRobocza;

// The proposal dialogue of an analysis that talks (the analyser's "a"),
// and the "-" of a proposal collected with no dialogue: what the analysis
// says and asks, given by its caller, the front end. An analysis without
// one says nothing: it asks nothing (every proposal is declined); either
// way the analysis counts its "-" (Analiza::minusy).
class Rozmowa {
 public:
  virtual ~Rozmowa() = default;
  // A proposal: the headword built and the record that gives it.
  virtual void pokaz(const char* haslo, const Rekord& r) = 0;
  // The answer to the proposal just shown: 'y' or '\n'.
  virtual char odpowiedz() = 0;
  // The proposal accepted: zapis is false when dictionary writing is off.
  virtual void przyjeta(bool zapis) = 0;
  // The accepted pair into the working table; true when it entered it.
  virtual bool dodaj(const char* haslo, const char* opis) = 0;
  // An unconfirmed interpretation collected with no dialogue.
  virtual void minus() = 0;
};

// Interpretations held for one word: kWynik in the analyser and the batch
// analysis, where the 31st is shown in the dialogue but not stored;
// kWynikPelny in the token filter and the library (Silnik::analiza), more
// than any word of the full lexicon has (58 at most, "aids"), so that a
// word gets every confirmed interpretation and the table stays bounded.
constexpr int kWynik = 30;
constexpr int kWynikPelny = 1024;

struct Interpretacja {
  char form[31];   // the form given to the walk at depth 0
  char gram[12];   // grammatical characteristic
  char split[12];  // special ending cut off the candidate form
  char haslo[31];  // headword
  char desc[8];    // description code
  char extra[16];  // additions
  char mark;       // '+' confirmed by the dictionary, '-' not
  bool naj = false;  // given by the "naj" rule to a form whose whole has no confirmed one
                     // (only with Analiza::najcala): its degree is the superlative
};

// Limits of one top-level analysis, so that no base, however it is linked,
// makes a word take long: a derivation record met by a walk at depth
// kGlebokosc or more, or once kZagniezdzenia nested searches were started,
// is passed over as if its nested search found nothing; once walks inside
// derivations have read kOdczyty records (a dictionary lookup counting as
// kOdczytySlownika reads), every such walk ends as if its key or its run
// ended there. Walks of the form itself (depth 0) are never cut: their
// chains only lead forward and their runs end with the file, so they end
// by themselves and always give every interpretation of a sound base.
constexpr int kGlebokosc = 8;
constexpr long kZagniezdzenia = 500;
constexpr long kOdczyty = 40000;
constexpr long kOdczytySlownika = 40;

struct Analiza {
  Analiza(const Baza& b, const Slownik& s) : baza(&b), slownik(&s) {}

  const Baza* baza;
  const Slownik* slownik;

  // Mode, set by the caller before a word.
  int sspec = 0;     // 1: special endings are cut off before analysis
  int slowonly = 1;  // 1: collect confirmed interpretations only, with no dialogue
  int infi = 1;      // 1: a text file is analysed: proposals are neither shown nor asked
  int bezslow = 1;   // 1: an accepted proposal is not written to the working table
  int nowe = 0;      // 1: the working table holds confirmations: lookups check it first;
                     // an accepted proposal that enters the table sets it
  const TablicaRobocza* tablica = nullptr;  // the working table, read while nowe is 1
  Rozmowa* rozmowa = nullptr;  // the dialogue and the "-" marks; none: nothing said
  // 1: a candidate beginning "naj" is first tried whole, and the rule's try
  // without those letters is made only when that gave no confirmed
  // interpretation, its interpretations marked naj (the filter and the
  // library: the dictionary's reading of the whole form is the one); 0: the
  // rule's try first, then the whole form, both kept.
  int najcala = 0;
  // 1: interpretations alike but for their split are all kept (so that one
  // of the word itself is not lost to one of a cut-off candidate).
  int zesplitem = 0;
  long minusy = 0;   // the "-" of unconfirmed interpretations collected with no dialogue, since
                     // the caller zeroed it: written by rozmowa as they come, or else for the
                     // caller to write

  // The interpretations found: pojemnosc() entries, kWynik unless the
  // caller sets another capacity before a word (as Silnik::analiza does).
  std::vector<Interpretacja> wynik = std::vector<Interpretacja>(kWynik);
  int ilewyn = 0;  // entries in use
  int pojemnosc() const { return miejsca; }
  void ustawpojemnosc(int n) {
    wynik.assign(static_cast<std::size_t>(n), Interpretacja{});
    miejsca = n;
  }
  int miejsca = kWynik;  // wynik.size(), kept at hand for every final record

  // The candidates of the word.
  Forma formy[kFormy]{};
  int jestform = 0;  // candidates in use
  int ktora = 0;     // index in formy of the candidate under analysis

  // The candidate and its "naj" rule.
  char FORM[kForma] = "";
  char NAJFORM[kForma] = "";  // FORM without its leading "naj", else empty
  char OPIS[kForma] = "";     // the required description of a top-level search: empty
  int mozenaj = 0;            // 1 when FORM begins with "naj"
  int wynanalizy = 0;         // result of the latest candidate's search

  // The current search key.
  char klucz[23] = "";    // marker and ending
  int dlklucza = 0;       // its length
  // A key built by a try whose walk has not met its run: the marker, form
  // and prefix length from which znaki, dlugznak, przedr are set (and
  // fhaslowa emptied) once it does; null when they are set.
  const char* czekaznaki = nullptr;
  const char* czekaforma = nullptr;
  std::size_t czekaprzedr = 0;
  char znaki[31] = "";    // its marker
  int dlugznak = 0;       // the marker's length
  char przedr[31] = "";   // the stem prefix
  int przedrslownik = -1;  // 0: no dictionary headword begins with the prefix, 1: one may; -1 not yet asked
  int JEST = 0;           // result of the latest record walk

  // The record walk.
  Rekord rekord{};
  int poziom = -1;           // depth of the current walk; -1 before a top-level search
  char fhaslowa[kForma] = "";  // the headword built for the current record
  char opis[kOpis] = "";     // the description code of the current interpretation
  char slowdodatki[kSlowDodatki] = "";  // additions of the confirming dictionary record, "?" from the table
  int cws = 0;               // dictionary result for the current final record
  char ch = '\n';            // the latest dialogue answer
  long zagniezdzenia = 0;    // nested searches started in the current top-level analysis
  long odczyty = 0;          // records read in it, lookups weighted
  Interpretacja biezaca{};   // what a depth-0 record says of the form: form, gram, extra
  const char* przygforma = "";  // the form of the latest depth-0 record's walk
  long przygrekord = 0;      // that record
  bool przygotowany = true;  // biezaca holds what it says
  int brudny = -1;           // the entry (pojemnosc(): nadmiar) that a final record changed since the
                             // latest depth-0 record without storing it; every other entry from
                             // ilewyn on starts from biezaca
  Interpretacja nadmiar{};   // the working entry once wynik is full: shown, never stored
};

// Puts word into formy[0] and, with special endings on, the candidates of
// its special endings after it; empties wynik.
void kandydaci(Analiza& a, const char* word);
// The "naj" rule and the two tries of the candidate in a.FORM.
void analizujkandydata(Analiza& a);
// Every candidate in formy, from the last down to the word itself, for a
// file analysis (no dialogue).
void analizujkandydatow(Analiza& a);

// Tries the keys of form in their order; 1 as soon as a walk reports an
// accepted proposal, else 0. An empty form tries no key and gives 0.
int analizuj(Analiza& a, const char* form, const char* desc);
// Builds one search key into a.klucz and its prefix into a.przedr.
void formtowiersz(Analiza& a, const char* form, const char* marker, int n);
// Sets the marker, prefix and headword of the key a try built last, once
// its walk meets the key's run.
void ustawklucz(Analiza& a);
// 1 for one of the nine small vowels, else the character's own code.
int jestsamo(int c);

// Walks the key in a.klucz; 1 only after an accepted proposal. Once wynik
// is full, a further interpretation is still shown, and may be accepted, in
// the dialogue, but it is not stored. In the dialogue the end of input
// counts as the answer newline.
int szukajw(Analiza& a, const char* form, const char* desc);
// The records a chain walk read, counted against the read limit inside a
// derivation (a.poziom, the walk's depth, at least 1): false when the limit
// ended the walk on the way.
inline bool policz(Analiza& a, long odczyty) {
  if (a.poziom < 1 || odczyty == 0) return true;
  if (a.odczyty + odczyty > kOdczyty) {
    a.odczyty = (a.odczyty > kOdczyty ? a.odczyty : kOdczyty) + 1;
    return false;
  }
  a.odczyty += odczyty;
  return true;
}
// 1 when the record description desc satisfies the required description req.
int sprawdz(const char* req, const char* desc);
// Builds the headword of a.rekord into a.fhaslowa.
void has(Analiza& a);
// Builds the headword from the pattern s into a.fhaslowa.
void haslo(Analiza& a, const char* s);
// 1 when entry n of wynik repeats an earlier entry.
int bylo(const Analiza& a, int n);
// 1 when entry i of wynik is to be written, with the filter switch and the
// word's note.
int filtruj(const Analiza& a, int i, int filtrowac, const char* nawias);

}  // namespace kep
