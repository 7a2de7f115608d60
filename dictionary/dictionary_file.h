// The dictionary file "slow98.kep" of confirmed (headword, description)
// pairs, its backup "slownik.bak", the rotation and merge, and the lookup.
//
// One record layout serves the count, the lookup and the merge: records of
// 47 bytes, numbered from 1, record n at byte (n - 1) * 47, the count being
// the file size divided by 47 (a trailing part record is not counted).
//
//   OFFSET  SIZE  CONTENT
//        0     h  headword, no blank in it
//        h     1  ' '
//      h+1     d  description, no blank in it
//          [   1  ' '                            optional, with the additions
//              a  additions, may hold blanks ]
//        .     1  NUL
//        .     .  NUL bytes up to 47
//
//   6b 6f 74 20 73 31 20 28 78 29 00 00 .. 00     "kot s1 (x)": additions "(x)"
//   6b 6f 74 20 73 32 00 00 .. 00                 "kot s2": no additions
//
// The records ascend by headword, then description, under stringcmp, and no
// two are equal in both. The merge copies a backup record as it read it, all
// 47 bytes, additions included; it writes a working-table entry as headword,
// blank, description, NUL and zero bytes. It orders a backup record by its
// headword and description split as rozdziel splits them, as the lookup does.
//
// Reading a record never goes past its 47 bytes: the headword ends at the
// first blank or NUL, or is cut to 46 characters when there is neither; the
// description runs to the next blank or NUL and is cut to 21 characters,
// the additions run to the NUL and are cut to 15.
//
// Writing: the commit of a new dictionary, by the session's one writer
// (Zapis). The dictionary is never written in place. Under the lock of the
// base directory (common/lock.h) a commit
// reads the dictionary as it is at that moment and writes its merge with
// the working table into the temporary file "slow98.tmp" beside it, writes
// it out and fsyncs it; only then the dictionary is renamed to the backup
// "slownik.bak" (replacing the older backup) and the temporary file to the
// dictionary, and the directory is fsynced. At every moment one of the two
// names holds a whole dictionary with every pair whose merge reported
// success. An empty dictionary is not moved to the backup: the backup keeps
// the older pairs.
//
// With the new dictionary the commit writes its index, "slow98.idx" in the
// base directory (common/index_file.h, dictionary/resident_dictionary.h),
// under its temporary name "slow98.idx.nowy", fsynced, and renamed in after
// the dictionary. The index is only a shortcut for the next opening: one
// that cannot be written is left out (a stale one beside the new
// dictionary is not used), and the commit goes on without it. The next
// writer's start removes a temporary index left by a killed commit
// (base/generation.h).
//
// What a killed commit leaves is put right by the next start (or commit),
// under the lock: a temporary file beside the dictionary is a merge that
// never reported success and is removed ("Niedokończony zapis słownika ...
// usunięty - słownik bez zmian"); a temporary file without the dictionary
// (killed between the two renames) is the whole new dictionary and takes
// its place ("Słownik ... odtworzony z przerwanego zapisu").
//
// A dictionary whose size is no whole number of records is cut; it is
// reported when it is opened, and while a whole backup lies beside it, it
// is never moved over that backup: no commit starts, and the message tells
// the user to restore the backup (copy it onto the dictionary) or remove
// it. Without a whole backup the cut dictionary is merged as it is: its
// whole records and the new pairs.
//
// A dictionary whose name is a symbolic link is the file the link leads
// to: a commit replaces that file, with the temporary file and the backup
// (named as beside the dictionary) in the target's directory, and the link
// stays as it is. A rename moves a name only within one directory's file
// system, and a link that led to the backup would hold the old pairs.
//
// Failures. A dictionary that exists but cannot be opened is never replaced
// by an empty one; a name that is not a regular file (a directory, a named
// pipe) counts as such a dictionary and is never rotated. A dictionary that
// is missing while its backup or the temporary file is there is never made
// anew: a commit then does not start, and a reader reports it, since the
// pairs are in the file beside it (a temporary file without the dictionary
// is put in place first, see above). A commit that
// cannot start (the base directory held by another process for longer than
// a writer waits, a dictionary or backup name that is no regular file, the
// temporary file not created) changes nothing. A merge whose writing fails
// (a full disk, the file-size limit) removes the temporary file: the
// dictionary stays what it was (the new pairs are lost, with a message).
// Rotation and merge always run to their end; they never stop for a
// terminating signal.
//
// Errors are values: what cannot be done comes back as a Status holding the
// message the front end prints; what is said on the way of an operation that
// goes on (a wait for the lock, a leftover put right, a cut or unordered
// dictionary, the record count) goes, in order, to the writer's notices.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "common/lock.h"
#include "common/sizes.h"
#include "common/status.h"
#include "dictionary/collation.h"
#include "dictionary/working_table.h"

namespace kep {

class Slownik;

constexpr int kSlowRekord = 47;        // bytes of one dictionary record
constexpr int kSlowDodatki = 16;       // capacity of the additions: 15 characters

// The files of a dictionary as a commit writes them: the dictionary (the
// target when its name is a symbolic link; it may not exist), the
// temporary file and the backup beside it.
struct MiejsceSlownika {
  std::string slownik, tmp, kopia;
};
// slownik, kopia: the names of the dictionary and its backup in the base
// directory. Follows the links of slownik as they are now.
MiejsceSlownika miejsceslownika(const std::string& slownik, const std::string& kopia);

// Opens the dictionary slownik (backup kopia) for lookups as a reader finds
// it: *fd is then the dictionary open for reading, or -1 when the base
// directory has none at all (neither the dictionary, nor its backup, nor
// the temporary file): analysis without confirmations. A dictionary missing
// beside the temporary file of a commit killed between its renames is put
// in place under the base lock blokada (waiting as common/lock.h says), as
// a writer's start puts it; when it cannot be moved, the temporary file is
// read instead, under the lock (it is the whole new dictionary). Not ok,
// with the message of the failure: a dictionary that exists but cannot be
// read or is no regular file; one missing beside its backup; the lock not
// had. With blokada null nothing is put right: a missing dictionary beside
// either file is then a failure.
Status otworzslownik(const std::string& slownik, const std::string& kopia, BlokadaBazy* blokada,
                     const Zgloszenia& zgloszenia, int* fd);

// The writer of one session: the working table of new confirmations, the
// commit that merges them into the dictionary, and the base lock that every
// writer of the base directory takes (the build too, through blokada()).
// The session owns its writer and hands it, or its working table, to the
// build and the analysis that need them.
class Zapis {
 public:
  // slownik, kopia: the dictionary and its backup; the temporary file and
  // the lock file are named after the dictionary. zgloszenia: the front
  // end's printer of notices.
  Zapis(std::string slownik, std::string kopia, Zgloszenia zgloszenia);
  ~Zapis();
  Zapis(const Zapis&) = delete;
  Zapis& operator=(const Zapis&) = delete;

  // The dictionary that the analyses read (the session's opened base's),
  // which the writer closes while a commit replaces the file and opens again
  // after it; none: the writer keeps no lookup dictionary.
  void wyszukiwanie(Slownik* s) { wyszukiwanie_ = s; }
  // In batch mode the notice "Jest słownik - moment ..." is not said.
  void wsadowy(bool w) { wsadowy_ = w; }
  // Called under the base lock before every commit reads the dictionary:
  // the session puts right there what a killed build or import of the
  // base left (a new dictionary of an import not yet under its name would
  // otherwise replace the merge at the next start).
  void przedzapisem(std::function<void()> f) { przedzapisem_ = std::move(f); }

  // Opens a commit: takes the base lock (waiting as common/lock.h says),
  // opens the dictionary as it is now as the merge's source and creates the
  // temporary file; the lookup dictionary is closed. Busy when another
  // process held the base directory too long, interrupted by a signal;
  // after any failure everything is as it was.
  Status zacznij();
  // Writes the merge of the source and the working table into the temporary
  // file, makes it durable and puts it in place (the dictionary becomes the
  // backup), then ends the commit; empties the table. invalid (nothing
  // said) when no commit is open, nothing then written; after a failure the
  // dictionary is what it was (see above).
  Status scal();
  // scal, then closes the lookup dictionary.
  Status zapisz();
  // Abandons an open commit: the temporary file is removed, the lock given
  // up. Nothing when none is open.
  void porzuc();
  // Puts the backup back in place of the dictionary, as a commit puts a
  // merge: a copy of it written to the temporary file, made durable and
  // renamed over the dictionary, under the base lock; the backup stays.
  // not_found when there is no backup, damaged when it is no whole
  // dictionary; after a failure the dictionary is what it was.
  Status przywroc();
  // Leaving the analyser without confirmations: closes the lookup
  // dictionary and, when the file opened is empty and still the dictionary,
  // removes it, under the base lock.
  Status usunpusty();

  // Adds a pair to the working table (dosl); a full table is merged first,
  // as leaving the analyser would, and the new dictionary reopened for
  // lookups. invalid for a pair no record holds; the lock's status when the
  // early merge cannot start.
  Status dodaj(const char* lemma, const char* desc);

  // Says the message of a failure as a notice; true when s is ok.
  bool zglos(const Status& s) const;
  const Zgloszenia& zgloszenia() const { return zgloszenia_; }

  TablicaRobocza& tablica() { return tablica_; }
  const TablicaRobocza& tablica() const { return tablica_; }
  BlokadaBazy& blokada() { return blokada_; }
  // True while the working table holds confirmations of this visit: lookups
  // scan it first.
  bool zmieniony() const { return zmieniony_; }
  void zmieniony(bool z) { zmieniony_ = z; }
  // True when the last opening found no dictionary: it was created empty
  // (analyser) or is made by the commit (build).
  bool nowy() const { return nowy_; }
  // True while the dictionary that slowstart1 opened is open for lookups.
  bool wczytany() const { return wczytany_; }
  // True while a commit is open.
  bool otwarty() const { return fd_ >= 0; }
  // Records of the dictionary as last opened: for lookups, or as the open
  // commit's source.
  std::int32_t rekordy() const { return rekordy_; }

  const std::string& slownik() const { return slownik_; }
  const std::string& kopia() const { return kopia_; }

 private:
  friend Status slowstart(Zapis& zapis);
  friend Status slowstart1(Zapis& zapis, bool bezzmian);

  void rozwiaz();
  void odzyskaj();
  void przygotuj();
  Status otworzzrodlo();
  Status zatwierdz(bool* zostaw);
  void zamknijzapis(bool usun);
  void zamknijzrodlo();
  void zamknijslownik();
  void otworzdowyszukiwan();
  void dowyszukiwan(int fd);
  bool nowyindeks();
  void wstawindeks(bool nowy, bool wstaw);
  bool wypchnij();
  bool zapiszrekord(const char* rec);
  bool calakopia() const;
  void sprawdzciecie(long long rozmiar) const;
  Status uciety() const;
  Status wczesniej();

  std::string slownik_, kopia_;
  std::string indeks_;  // the dictionary's index file, in the base directory
  // The files as the last start found them (the link of slownik_ followed).
  MiejsceSlownika m_;
  Zgloszenia zgloszenia_;
  std::function<void()> przedzapisem_;
  Slownik* wyszukiwanie_ = nullptr;
  bool wsadowy_ = false;
  BlokadaBazy blokada_;
  TablicaRobocza tablica_;
  bool zmieniony_ = false;
  bool nowy_ = false;
  std::int32_t rekordy_ = 0;
  // The dictionary opened for lookups by slowstart1, known by its identity
  // so that only that very file is removed when it stayed empty.
  bool wczytany_ = false;
  bool wczytanypusty_ = false;
  dev_t wczytanydev_ = 0;
  ino_t wczytanyino_ = 0;
  // The open commit: its source (the dictionary as the commit found it, or
  // none) and the temporary file with the bytes not yet handed to it.
  std::FILE* zrodlo_ = nullptr;
  int fd_ = -1;
  bool obroc_ = false;  // the dictionary holds records and becomes the backup at the commit
  std::size_t n_ = 0;
  char bufor_[1 << 16];
};

// Opens the dictionary for a base build with dictionary writing on: a
// commit is opened at once ("Nowy słownik" when there is no dictionary yet,
// which the commit then makes). Not ok when the dictionary can be neither
// opened nor its commit started: dictionary writing is then to be turned
// off. Empties the working table.
Status slowstart(Zapis& zapis);
// Opens the dictionary for lookups on entering the analyser menu and reports
// its record count; a missing one is created empty (under the base lock).
// A leftover of a killed commit is put right first; a cut dictionary is
// reported. A dictionary whose records are out of order (edited by hand) is
// reported, since the bisection may not find all its pairs; it is used as
// it is. Not ok when it exists but cannot be opened, or cannot be created,
// or is missing beside its backup or a temporary file that cannot be put
// in place (as otworzslownik). bezzmian: the base beside it could not be
// opened, and nothing is written there: no leftover is put right and no
// dictionary created; a missing one is said as its creation would go.
Status slowstart1(Zapis& zapis, bool bezzmian = false);

// Encodes the pair (headword, description) as one record, with no
// additions: headword, blank, description, NUL, zero bytes to 47. Returns 1
// when the pair is one record that reads back unchanged: neither text empty
// nor holding a blank, the description at most 21 characters, both together
// at most 45. Otherwise returns 0 and leaves rec all zeros.
int kodujhaslo(const char* haslo, const char* opis, char (&rec)[kSlowRekord]);

// Splits the 47 bytes of a record held in rec: the headword stays in rec,
// NUL-terminated; the description goes to op, the additions to dod, both
// cut to their capacity. Nothing past the record's 47 bytes is read.
void rozdziel(char (&rec)[kSlowRekord], char (&op)[kOpis], char (&dod)[kSlowDodatki]);

// The headword and description of a record just split.
struct HasloOpis {
  const char* haslo;
  const char* opis;
};

// The lookup's bisection over records 1..n: czytaj(i) splits record i and
// gives its pair. The last step probes low and the final read probes high,
// so both records enclosing the key are examined. 1 when a record read
// holds (haslo, opis).
template <class Czytaj>
int bisekcja(std::int32_t n, const char* haslo, const char* opis, Czytaj&& czytaj) {
  std::int32_t low = 1;
  std::int32_t high = n;
  for (;;) {
    const std::int32_t mid = low + (high - low) / 2;
    const bool ostatni = mid == low;
    const HasloOpis p = czytaj(mid);
    int c = stringcmp(haslo, p.haslo);
    if (c == 0) {
      c = stringcmp(opis, p.opis);
      if (c == 0) return 1;
    }
    if (c < 0)
      high = mid;
    else
      low = mid;
    if (ostatni) break;
  }
  const HasloOpis p = czytaj(high);
  return stringcmp(haslo, p.haslo) == 0 && stringcmp(opis, p.opis) == 0;
}

}  // namespace kep
