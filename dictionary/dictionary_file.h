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
// headword and description split as wczytaj splits them.
//
// Reading a record never goes past its 47 bytes: the headword ends at the
// first blank or NUL, or is cut to 46 characters when there is neither; the
// description runs to the next blank or NUL and is cut to 21 characters
// (slowopis), the additions run to the NUL and are cut to 15 (slowdodatki).
//
// Writing: the commit of a new dictionary. The dictionary is never written
// in place. Under the lock of the base directory (common/lock.h) a commit
// reads the dictionary as it is at that moment and writes its merge with
// the working table into the temporary file "slow98.tmp" beside it, writes
// it out and fsyncs it; only then the dictionary is renamed to the backup
// "slownik.bak" (replacing the older backup) and the temporary file to the
// dictionary, and the directory is fsynced. At every moment one of the two
// names holds a whole dictionary with every pair whose merge reported
// success. An empty dictionary is not moved to the backup: the backup keeps
// the older pairs.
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
// Failures. A dictionary that exists but cannot be opened is never replaced
// by an empty one; a name that is not a regular file (a directory, a named
// pipe) counts as such a dictionary and is never rotated. A commit that
// cannot start (the base directory held by another process for longer than
// a writer waits, a dictionary or backup name that is no regular file, the
// temporary file not created) changes nothing. A merge whose writing fails
// (a full disk, the file-size limit) removes the temporary file: the
// dictionary stays what it was (the new pairs are lost, with a message).
// Rotation and merge always run to their end; they never stop for a
// terminating signal.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/state.h"
#include "dictionary/collation.h"

namespace kep {

constexpr int kSlowRekord = 47;        // bytes of one dictionary record
constexpr int kSlowDodatki = 16;       // capacity of slowdodatki: 15 characters

extern std::FILE* slowfile;           // the dictionary stream
extern int slowfil;                   // 1 while slowfile is open
extern std::FILE* slowbakfile;        // the backup stream
extern int slowbak;                   // 1 while slowbakfile is open
extern std::int32_t slowcurrentsize;  // records of the file being read
extern std::int32_t nowyslow;         // 1: the dictionary was just created, the next merge writes the table alone
extern std::int32_t modified;         // 1: the working table holds confirmations; lookups scan it first
extern std::int32_t sizofhas;         // record size, 47
extern char slowfhaslowa[kSlowRekord];  // the record read last; after the split its headword
extern char slowopis[22];             // its description
extern char slowdodatki[kSlowDodatki];  // its additions, or "?" for a hit in the working table
extern int nowyplik;                  // 1 while a commit is open: the merge's source open as slowbakfile, the temporary file for the new dictionary
extern int slowzajety;                // 1 when the last changeslow could not start because another process held the base directory
extern void (*slowsonda)(int n);      // test seam: told each record number wczytaj is asked for; null in the program

// Opens the dictionary for a base build with dictionary writing on: a
// commit is opened at once ("Nowy słownik" when there is no dictionary yet,
// which the commit then makes). When the dictionary can be neither opened
// nor its commit started, dictionary writing is turned off (bezslow = 1)
// after a message. Empties the working table.
void slowstart();
// Opens the dictionary for lookups on entering the analyser menu and reports
// its record count; a missing one is created empty (under the base lock).
// A leftover of a killed commit is put right first; a cut dictionary is
// reported. A dictionary whose
// records are out of order (edited by hand) is reported, since the
// bisection may not find all its pairs; it is used as it is.
void slowstart1();
// Opens the dictionary for lookups without a word (mode "rb", the count in
// slowcurrentsize, nowyslow = 0). 0 when it cannot be opened: then no
// record is read.
int otworzslow();
// Opens a commit: takes the base lock (waiting as common/lock.h says), opens
// the dictionary as it is now as the merge's source (slowbakfile, its count
// in slowcurrentsize) and creates the temporary file; the lookup stream is
// closed. Returns 1 on success; 0 when the commit cannot start (after a
// message; slowzajety tells a lock held elsewhere), everything then being
// left as it was.
int changeslow();
// Writes the merge of the source and the working table into the temporary
// file, makes it durable and puts it in place (the dictionary becomes the
// backup), then ends the commit; empties the table. 1 on success; 0 when no
// commit is open (nothing written), or after a failure, the dictionary then
// being what it was (see above).
int mergesl();
// mergesl, then closes the dictionary's stream; 1 when the new dictionary
// is in place.
int flushslow();
// Abandons an open commit: the temporary file is removed, the lock given
// up. Nothing when none is open.
void porzucslow();
// Leaving the analyser without confirmations: closes the dictionary and,
// when the file opened is empty and still the dictionary, removes it, under
// the base lock.
void usunpustyslow();
// Reads record n and splits it into slowfhaslowa, slowopis, slowdodatki. A
// record that cannot be read (or only in part) leaves what the buffer held.
void wczytaj(int n);
// 1 when the pair (fhaslowa, opis) is confirmed, else 0.
int czywslowniku();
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

// The lookup's bisection over records 1..n, whichever way they are read:
// czytaj(i) splits record i and gives its pair. The last step probes low
// and the final read probes high, so both records enclosing the key are
// examined. 1 when a record read holds (haslo, opis).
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
