// Record matching: the walk of one search key through the base records, the
// description test, the headword, derivations through nested searches, and
// the interpretations collected in wynik.
#pragma once

namespace kep {

constexpr int kWynik = 30;  // interpretations held for one word

struct Interpretacja {
  char form[31];   // the form given to the walk at depth 0
  char gram[12];   // grammatical characteristic
  char split[12];  // special ending cut off the candidate form
  char lemma[31];  // headword
  char desc[8];    // description code
  char extra[16];  // additions
  char mark;       // '+' confirmed by the dictionary, '-' not
};

extern Interpretacja wynik[kWynik];  // the interpretations of the current word
extern int ilewyn;                   // entries in use
extern int poziom;                   // depth of the current walk; -1 before a top-level search
extern int ktora;                    // index in formy of the candidate under analysis
extern int ktory;                    // record number while a hash chain is followed
extern int cws;                      // dictionary result for the current final record
extern char ch;                      // first character of the latest dialogue answer
extern char chch[10];                // the latest dialogue answer line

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

// Starts the limits afresh; analizuj calls it for a top-level search.
void nowaanaliza();

// Walks the key in wiersz.key; 1 only after an accepted proposal. Once
// wynik is full, a further interpretation is still shown, and may be
// accepted, in the dialogue, but it is not stored. In the dialogue the end
// of input counts as the answer newline.
int szukajw(const char* form, const char* desc);
// 1 when the record description desc satisfies the required description req.
int sprawdz(const char* req, const char* desc);
// Builds the headword of rekord into fhaslowa.
void has();
// Builds the headword from the pattern s into fhaslowa.
void haslo(const char* s);
// 1 when entry n of wynik repeats an earlier entry.
int bylo(int n);
// 1 when entry i of wynik is to be written.
int filtruj(int i);

}  // namespace kep
