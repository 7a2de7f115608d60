// The readings of a token by its spelling as written, for the token filter
// and the library, through the base's table of spellings
// (base/spelling_table.h). The analysis itself reads every word in lower
// case; for a token whose key the table holds, its results are then put
// right:
//
//   - by default a token gets the readings of its spelling as written where
//     the lexicon has that spelling ("Polska": the noun), else those of its
//     lower-case spelling ("Dom" at a sentence's start: "dom"), else those
//     of every spelling that is the token in another case ("KRAKÓW":
//     "Kraków");
//   - with the case ignored, those of every spelling that is the token in
//     some case;
//   - hyphens count as written: "email" does not get the readings of
//     "e-mail", nor "LOTu" those of "LOT-u";
//   - a reading's lemma is the lexicon's, in its case and with its blanks
//     ("Kraków", "NATO", "na przykład").
//
// The table's readings replace the confirmed readings of the analysis that
// the lexicon has (whichever spelling they come from); what it does not
// account for stays as the analysis gave it, after them: the proposals
// (-p, after every confirmed reading), the readings of a cut-off special
// ending, those of the "naj" rule, and confirmed readings the lexicon does
// not have (pairs a user added to the dictionary). Words the table does not
// hold are not touched.
#pragma once

#include <string_view>

#include "analysis/analysis.h"
#include "base/spelling_table.h"

namespace kep {

// The key of a token in the table: its letters as written, ISO-8859-2, in
// lower case, with '-' and '/' left out; false when a character has no
// ISO-8859-2 byte or the token would be longer than 30 (then nothing is
// looked up). utf8: the token is UTF-8, else ISO-8859-2. jak receives the
// token in ISO-8859-2 as written ('-' and '/' kept), and *inny (when given)
// whether it is other than its key: capitals, or a '-' or '/'.
bool kluczpisowni(std::string_view slowo, bool utf8, char (&klucz)[kForma], char (&jak)[kForma],
                  bool* inny = nullptr);

// Puts right a.wynik, the readings of the token written jak (its key klucz
// from kluczpisowni), by the table; an empty a (a word the analysis was not
// asked of) gets the readings the table gives it. Nothing changes for a
// key the table does not hold. The results stay within a.pojemnosc().
void wedlugpisowni(const Pisownia& p, Analiza& a, std::string_view klucz, std::string_view jak, bool ignoruj);

}  // namespace kep
