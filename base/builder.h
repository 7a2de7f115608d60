// The base builder: turns each accepted line of the base source into one
// record of the record file, linked into its key run and its hash chain,
// and hands the headwords of a final line's example forms to the
// dictionary's working table while dictionary writing is on.
//
// Runs and chains: the records of one key and one shape are consecutive,
// each with more = 1 but the last; the first (first = 1) is the run head;
// the run heads of one hash slot are chained through nextkey in the order
// their keys first appeared. A line may join a run only while the run's last
// record is the last record written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/generation.h"
#include "base/record_store.h"
#include "base/source_reader.h"
#include "common/sizes.h"
#include "common/status.h"
#include "dictionary/dictionary_file.h"

namespace kep {

// One build of the base: its source, its new record file and hash file
// (written into a generation, base/generation.h, that the caller commits),
// the reader's line state, the record under construction, the index and the
// links of the records written so far, and its write error. The steps run
// in the order declared; each failure comes back as a status whose message
// is the text the console shows for it, and the notices of the line loop
// go to the Uwagi given, in the order they arise. Nothing here writes to
// the console, and the files are closed with the object.
class Budowa {
 public:
  explicit Budowa(Uwagi uwagi = {});
  ~Budowa();
  Budowa(const Budowa&) = delete;
  Budowa& operator=(const Budowa&) = delete;

  // Opens the base source. not_found, "\nbrak zbioru SCIEZKA\n", when it is
  // not a regular file that can be read.
  Status otworzzrodlo(const char* sciezka);
  // Opens the record file: the records go to the new file of the
  // generation p that takes the name "baza.kep" at its commit, so that
  // whoever holds the old base keeps reading it whole, and a build that
  // fails leaves it. io_error, "\nnie moge otworzyc zbioru NAZWA do
  // pisania.", when that name is taken by something that is not a regular
  // file or the new file cannot be created.
  Status otworzrekordy(Podmiana& p);
  // The line loop over the source, until its end or a terminating signal:
  // each accepted line is stored as a record and linked; a special,
  // malformed or misplaced line is skipped with a notice that gives its
  // line number. bezzmian(nazwa) when records did not all reach the file.
  Status czytaj();
  // Opens the new hash file of p, "baza.hsh" at the commit. io_error, "nie
  // moge otworzyc zbioru SCIEZKA do pisania\n", when that name is taken by
  // something that is not a regular file or the new file cannot be created.
  Status otworzhash(Podmiana& p);
  // Writes the index built into the new hash file, in the hash-file format;
  // bezzmian when not all of it was written.
  Status zapiszhash();
  // Writes the key index of the record file and hash file written, as an
  // opening of the base would build it, into the new index file of p,
  // "baza.idx" at the commit (common/index_file.h); bezzmian when it could
  // not be made or not all of it was written.
  Status zapiszindeks(Podmiana& p);

  // The writer whose working table takes the example forms' headwords:
  // dictionary writing on; none (the default) when it is off. A rotation
  // that fails on the way turns it off: slownik() is then null.
  void slownik(Zapis* z) { slownik_ = z; }
  Zapis* slownik() const { return slownik_; }
  std::int32_t ile() const { return pointfree_; }                          // records written
  const std::vector<std::int32_t>& tablica() const { return hashtable_; }  // the index, kSloty slots

 private:
  void dozbioru();
  void wpiszopis();
  void dopisz();
  void wypiszbufor();
  void ustawpole(std::int32_t n, int off, std::int32_t v);
  void zlezapisane(int blad);

  Czytnik czytnik_;
  Zapis* slownik_ = nullptr;
  int rekordy_ = -1;    // the new record file, held by the generation
  int hash_ = -1;       // the new hash file, held by the generation
  std::string nazwa_;   // the record file's name
  std::string nowy_;    // the new record file's temporary name
  std::string nazwahash_;

  Rekord rekord_{};                    // the record under construction
  std::vector<std::int32_t> hashtable_;  // the index: -1 empty, else the first run head of the slot
  std::int32_t pointfree_ = 0;         // number of the next free record: records written so far
  bool bladzapisu_ = false;            // a record write did not go through whole
  int errnozapisu_ = 0;                // the errno of the first such write, 0 when none said why
  char forma_[kForma] = "";            // the current example form
  char haslo_[kForma] = "";            // the headword derived for it

  // What the build knows of the records it wrote, so that linking a line
  // reads nothing back: the last run head of each hash slot, and the last
  // record of each key run by its key and shape. The records themselves are
  // written through a buffer of the latest ones; a link set in a record
  // already written goes to its one field in the file.
  std::vector<std::int32_t> ogon_;                      // last head of each slot's chain, -1 none
  std::unordered_map<std::string, std::int32_t> runy_;  // key and shape -> last record of its run
  std::vector<unsigned char> bufor_;                    // records from buforod_ on, not yet written
  std::int32_t buforod_ = 0;
};

// One step of the walk over w.rest: takes the example form that starts at
// position i into forma (cut to 30 characters; the rest of that form is
// passed over), derives its headword into haslo, and returns the position
// of the next form, or -1 when rest ends after this one. The headword is
// the form less the ending (the key without its marker characters), less a
// closing diacritic mark '"', followed by the headword pattern without its
// markers.
int nastforma(const Wiersz& w, int i, char (&forma)[kForma], char (&haslo)[kForma]);

// The description code of the line w into opis: its description up to the
// first blank, "(" or "!" after the first character, cut to 21 characters.
void opislinii(const Wiersz& w, char (&opis)[kOpis]);

// Hands the pair of the example form forma of line w (a record of shape
// typ, 1 final) to the working table: the form itself when the line's
// headword pattern is empty or begins with '*', else its headword haslo,
// with the line's description code; nothing for an empty form or a
// derivation. Merges and rotates when the table is full; a rotation that
// fails returns false: dictionary writing is then off for the rest of the
// build.
bool doslownika(Zapis& zapis, const Wiersz& w, int typ, const char* forma, const char* haslo);

}  // namespace kep
