// The dictionary file "slow98.kep" of confirmed (headword, description)
// pairs, its backup "slownik.bak", the rotation and merge, and the lookup.
//
// Record layout, the same for the count, the lookup and the merge: records
// of 47 bytes, numbered from 1, record n at byte (n - 1) * 47, the count
// being the file size divided by 47. A record holds
//   headword ' ' description [ ' ' additions ] NUL, then NUL bytes up to 47
// Headword and description hold no blank; the additions run to the NUL. The
// records ascend by headword, then description, under stringcmp.
//
//   6b 6f 74 20 73 31 20 28 78 29 00 00 .. 00     "kot s1 (x)": additions "(x)"
#pragma once

#include <cstdint>
#include <cstdio>

namespace kep {

constexpr int kSlowRekord = 47;

extern std::FILE* slowfile;           // the dictionary stream
extern int slowfil;                   // 1 while slowfile is open
extern std::FILE* slowbakfile;        // the backup stream
extern int slowbak;                   // 1 while slowbakfile is open
extern std::int32_t slowcurrentsize;  // records of the file being read
extern std::int32_t nowyslow;         // 1: the dictionary was just created, the next merge writes the table alone
extern std::int32_t modified;         // 1: the working table holds confirmations; lookups scan it first
extern std::int32_t sizofhas;         // record size, 47
extern char slowfhaslowa[47];         // the record read last; after the split its headword
extern char slowopis[22];             // its description
extern char slowdodatki[16];          // its additions, or "?" for a hit in the working table

// Opens the dictionary for a base build with dictionary writing on.
void slowstart();
// Opens the dictionary for lookups on entering the analyser menu.
void slowstart1();
// Rotation: the dictionary becomes the backup and a new empty dictionary is
// open for writing. Returns 1 on success; 0 after a message when the
// dictionary could not be moved or the backup not opened, the files then
// being left as they were.
int changeslow();
// Writes the merge of the backup and the working table into slowfile and
// empties the table.
void mergesl();
// mergesl, then closes the dictionary.
void flushslow();
// Reads record n and splits it into slowfhaslowa, slowopis, slowdodatki.
void wczytaj(int n);
// 1 when the pair (fhaslowa, opis) is confirmed, else 0.
int czywslowniku();

}  // namespace kep
