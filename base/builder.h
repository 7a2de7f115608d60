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

namespace kep {

extern int pointfree;  // number of the next free record: records written so far

// Stores the line in wiersz (shape in typ1) as a new record and links it.
void dozbioru();
// Fills rekord from wiersz and typ1; for a final line derives the headword of
// every example form in rest and calls doslownika while bezslow is 0.
void wpiszopis();
// 1 when rekord is not the record sought for the line in wiersz, 0 when it
// is. selector: typ1 (1 or 0) from the builder, -1 from the record matching.
int nieto(int selector, const char* desc);
// 1 for '"', the mark that stands for a diacritic in example forms.
int isdiakryt(int c);
// One step of the walk over wiersz.rest: takes the example form that starts
// at position i into FORM (cut to 30 characters; the rest of that form is
// passed over), derives its headword into fhaslowa, and returns the position
// of the next form, or -1 when rest ends after this one.
int nastforma(int i);
// The line loop of a build over Infile, from a fresh record buffer, an empty
// hash index, record 0 and line 0: each accepted line is stored by
// dozbioru; special and malformed lines are reported with their line
// number and skipped; records that could not be written are reported at
// the end. Bazafile must be open with "w+" and inchar not -1.
void budowa();

// From the builder: the pair of the current example form (FORM, fhaslowa,
// wiersz, rekord.typ); merges and rotates when the table is full. A rotation
// that fails turns dictionary writing off (bezslow = 1) for the rest of the
// build.
void doslownika();

}  // namespace kep
