// An opened base directory, as the analyses read it: the record file
// "baza.kep" mapped with its hash index "baza.hsh", the dictionary
// "slow98.kep" held for lookups, the legend of tags "legenda.txt" and the
// lexicon's spellings "pisownia.kep" (where an import made them). It
// owns all it reads; once opened it is only read, so any number of
// analyses (Analiza, one per thread) run on it at once, and any number of
// bases may be open in one process.
//
// Opening writes to the directory only to put in place a dictionary that a
// commit killed between its renames left in "slow98.tmp", under the base
// lock (dictionary/dictionary_file.h, otworzslownik). A base with no
// dictionary confirms nothing; one whose dictionary cannot be read, or is
// missing beside its backup, does not open. A legend that is not there
// leaves every grammatical characteristic as it is.
//
// Legend: a text file of tab-separated lines; a line "g<TAB>GRAM<TAB>TAG"
// says that the grammatical characteristic GRAM stands for the tag TAG.
// Other lines, and "g" lines with another number of fields, are passed
// over; of two lines for one GRAM the first counts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/analysis.h"
#include "base/resident_base.h"
#include "base/spelling_table.h"
#include "common/status.h"
#include "dictionary/resident_dictionary.h"

namespace kep {

class Silnik {
 public:
  // Opens the base whose files are named prefix + "baza.kep" and so on
  // (prefix: a directory with its trailing '/', as "KEP" gives it). The
  // messages are those of the analyser's start: "\nBaza jest
  // niedostępna!\n", "\nNie ma tablicy hash. Sprawdź kompletność bazy!",
  // "\nTablica hash jest uszkodzona. Sprawdź kompletność bazy!".
  // With zeslownikiem false the dictionary is left to the caller, who opens
  // it into slownikdozmiany() (the analyser's session, which reports on it).
  static Status otworz(const std::string& prefix, std::unique_ptr<Silnik>& out, bool zeslownikiem = true);

  const Baza& baza() const { return baza_; }
  const Slownik& slownik() const { return slownik_; }
  // The lexicon's spellings (base/spelling_table.h): empty for a base
  // without that file, or with one that is no whole table (then
  // pisowniauszkodzona()).
  const Pisownia& pisownia() const { return pisownia_; }
  bool pisowniauszkodzona() const { return pisowniauszkodzona_; }
  // Whether the table of spellings answers for the analysis of a word it
  // holds (without special endings and proposals): it holds every form the
  // dictionary confirms, and both are the files of one generation, as the
  // import made them (no merge, build or copy since).
  bool zpisowni() const { return zpisowni_; }
  // The dictionary, for the one thread that opens it again (the session's,
  // after a merge) while no analysis on this base runs.
  Slownik& slownikdozmiany() { return slownik_; }
  const std::string& prefix() const { return prefix_; }
  // The tag of a grammatical characteristic: through the legend, or itself.
  std::string_view tag(const char* gram) const {
    if (legenda_.empty()) return gram;
    const auto it = legenda_.find(gram);
    return it == legenda_.end() ? std::string_view(gram) : std::string_view(it->second);
  }

  // The tag of an interpretation: tag(w.gram), and for one that the "naj"
  // rule gave (w.naj) its degree "com" made "sup" (zapas holds it then).
  std::string_view tag(const Interpretacja& w, std::string& zapas) const;

  // An analysis of one word at a time on this base as the token filter and
  // the library make it, with no dialogue: proposals collected only when
  // propozycje, special endings cut off when sspec; with no dialogue, the
  // "-" of a proposal is only counted. It holds kWynikPelny
  // interpretations, tries a "naj" form whole first (Analiza::najcala) and
  // keeps interpretations apart by their split (Analiza::zesplitem).
  Analiza analiza(bool sspec, bool propozycje) const;

 private:
  Silnik() = default;

  std::string prefix_;
  Baza baza_;
  Slownik slownik_;
  Pisownia pisownia_;
  bool pisowniauszkodzona_ = false;
  bool zpisowni_ = false;
  std::unordered_map<std::string, std::string> legenda_;
};

// The interpretations of one word (as the word reader gives it: lowercased,
// letters only, ISO-8859-2) into a.wynik.
void analizujslowo(Analiza& a, const char* slowo);

struct SlowoTekstu;

// The interpretations of a token of the filter or the library into a.wynik
// (a from s.analiza: its special endings and proposals as asked): of a word
// looked up (s.rodzaj slowo) by the search, or by the base's table of
// spellings alone where that answers for it (Silnik::zpisowni, without
// special endings and proposals); then put right by the spelling as
// written (analysis/letter_case.h) when zpisowni, the table holding its
// key klucz (jak the token as written, from kluczpisowni). ignoruj: the case
// ignored.
void analizujtoken(const Silnik& s, Analiza& a, const SlowoTekstu& t, bool zpisowni, const char* klucz,
                   const char* jak, bool ignoruj);

}  // namespace kep
