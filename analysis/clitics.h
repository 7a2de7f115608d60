// Clitics as the token filter (kep99 -t) and the library give them with
// special endings on: "by" and the personal endings ("m", "ś", "śmy",
// "ście", "em", "eś", "eśmy", "eście") that a special ending cut off a word
// become tokens of their own after it, with the tags of the lexicon's
// tagset (the full lexicon has the triple "by by qub"; its personal
// endings, which it lists with no form of their own, are the tagset's
// "aglt" with the headword "być"). A split of such pieces is kept only for
// a reading of what is left that can take them: "by" a past form
// ("praet"), which a personal ending may follow; a personal ending a past
// form of its number, or a complementiser ending in "by" ("żeby", "gdyby",
// "aby", "jakby"). So "zrobiłbym" is "zrobił" + "by" + "m", "żebyśmy"
// "żeby" + "śmy", and "domem", "kotem", "tym", "stałym" are not split.
//
// A split is written "*" + what one cut took off, latest cut first, so its
// pieces read stem outward: "*by*m"; a cut of "bym" in one ("*bym") is the
// same two pieces.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/analysis.h"

namespace kep {

class Silnik;

struct Klityka {
  const char* tekst;  // as cut: ISO-8859-2
  const char* utf8;   // the same in UTF-8
  int litery;         // its letters
  const char* haslo;  // the headword, ISO-8859-2
  const char* tag;
  bool osobowa;       // a personal ending, else "by"
};

// The pieces of split (ISO-8859-2, or UTF-8 when utf8), stem outward, into
// out: their number (1 or 2); 0 when split is empty or holds no clitic (the
// other special endings: "że", "li", "ń", ...); -1 when it holds one but is
// not "by", a personal ending, or "by" and a personal ending.
int klityki(std::string_view split, bool utf8, const Klityka* (&out)[2]);

// Whether a reading of the form forma (ISO-8859-2) with tag (as the
// legend gives it) can take the n pieces k after it.
bool przedklityka(std::string_view tag, std::string_view forma, const Klityka* const* k, int n);

// The interpretations of the analysed word as the filter and the library
// give them with special endings on: every interpretation whose split holds
// a clitic is kept only when klityki reads it and it can take the
// pieces, its split then written piece by piece ("*bym" as "*by*m");
// of interpretations alike in headword, code, characteristic and split the
// first is kept.
void odsiejklityki(const Silnik& s, Analiza& a);

// The clitic tokens that follow a word: for each distinct split of its
// interpretations (given in their order) that holds clitics, its pieces, in
// the order of the word. Bounded: a word has at most kFormy splits.
class Odciecia {
 public:
  struct Kawalek {
    const Klityka* k;
    int odkonca;             // letters from its first to the word's end
    std::string_view split;  // the split it is a piece of
  };

  void wyczysc() { ile_ = iles_ = 0; }
  // The split of the next interpretation (ISO-8859-2, or UTF-8 when utf8);
  // it must live as long as this.
  void dodaj(std::string_view split, bool utf8);
  int ile() const { return ile_; }
  const Kawalek& operator[](int i) const { return kawalki_[i]; }

 private:
  Kawalek kawalki_[2 * kFormy];
  std::string_view splity_[kFormy];
  int ile_ = 0, iles_ = 0;
};

// The bytes [od, do_) of the written word jak (UTF-8 when utf8, else
// ISO-8859-2) from the first to the last of its letters that stand ile
// letters from odkonca letters before its end; empty at jak's end when it
// has fewer letters.
void litery(std::string_view jak, bool utf8, int odkonca, int ile, std::size_t& od, std::size_t& do_);

}  // namespace kep
