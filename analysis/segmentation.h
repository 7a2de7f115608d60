// The segmentation search: a form is cut, in a fixed order, into a prefix
// and an ending; one of eleven markers ("(", "V", "", "-", ".", "C", ".V",
// "-V", ".C", "-C", "-.") is put before the ending to make a search key, and
// each key is walked by the record matching.
#pragma once

namespace kep {

extern char znaki[31];   // the marker of the current key
extern int dlugznak;     // its length
extern char przedr[31];  // the prefix of the current key
extern int JEST;         // result of the latest record walk

// Tries the keys of form in their order; 1 as soon as a walk reports an
// accepted proposal, else 0. An empty form tries no key and gives 0.
int analizuj(const char* form, const char* desc);
// Builds one search key into wiersz.key and its prefix into przedr.
void formtowiersz(const char* form, const char* marker, int n);
// 1 for one of the nine small vowels, else the character's own code.
int jestsamo(int c);

}  // namespace kep
