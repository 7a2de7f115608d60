#include "analysis/special_endings.h"

#include <cstring>
#include <string_view>

#include "common/text.h"

namespace kep {

namespace {

// The special endings. The part from position keep on is cut off; the
// wildcards stand only in the kept part.
//
// Columns: pattern, whole, length, keep; then the row and what is cut off.
constexpr Specjalny kWiersze[] = {
    {"Ceście", 0, 6, 1},     //  0  eście
    {"-niście", 0, 7, 3},    //  1  ście
    {"byście", 1, 6, 2},     //  2  ście (the whole word)
    {".byście", 0, 7, 1},    //  3  byście
    {"-byście", 0, 7, 3},    //  4  ście
    {"-nyście", 0, 7, 3},    //  5  ście
    {"-Vście", 0, 6, 2},     //  6  ście
    {"Cże", 0, 3, 1},        //  7  że
    {"Vć", 0, 2, 1},         //  8  ć
    {"Cli", 0, 3, 1},        //  9  li
    {"-Vli", 0, 4, 2},       // 10  li
    {".śkolwiek", 0, 9, 1},  // 11  śkolwiek
    {".żkolwiek", 0, 9, 1},  // 12  żkolwiek
    {".kolwiek", 0, 8, 1},   // 13  kolwiek
    {"-nam", 0, 4, 3},       // 14  m
    {"winienem", 0, 8, 6},   // 15  em
    {"Cem", 0, 3, 1},        // 16  em
    {"bym", 1, 3, 2},        // 17  m (the whole word)
    {".bym", 0, 4, 1},       // 18  bym
    {"-bym", 0, 4, 3},       // 19  m
    {"-Vm", 0, 3, 2},        // 20  m
    {"dlań", 0, 4, 3},       // 21  ń
    {"nań", 1, 3, 2},        // 22  ń (the whole word)
    {"zań", 0, 3, 2},        // 23  ń
    {"-deń", 0, 4, 3},       // 24  ń
    {"weń", 1, 3, 2},        // 25  ń (the whole word)
    {"zeń", 0, 3, 2},        // 26  ń
    {"oń", 1, 2, 1},         // 27  ń (the whole word)
    {"doń", 1, 3, 2},        // 28  ń (the whole word)
    {"-naś", 0, 4, 3},       // 29  ś
    {"winieneś", 0, 8, 6},   // 30  eś
    {"Ceś", 0, 3, 1},        // 31  eś
    {".ściś", 0, 5, 1},      // 32  ściś
    {".ciś", 0, 4, 1},       // 33  ciś
    {".siś", 0, 4, 1},       // 34  siś
    {"byś", 1, 3, 2},        // 35  ś (the whole word)
    {".byś", 0, 4, 1},       // 36  byś
    {"-byś", 0, 4, 3},       // 37  ś
    {"-Vś", 0, 3, 2},        // 38  ś
    {".by", 0, 3, 1},        // 39  by
    {"Ceśmy", 0, 5, 1},      // 40  eśmy
    {"byśmy", 1, 5, 2},      // 41  śmy (the whole word)
    {"-byśmy", 0, 6, 3},     // 42  śmy
    {".byśmy", 0, 6, 1},     // 43  byśmy
    {"-nyśmy", 0, 6, 3},     // 44  śmy
    {"Vśmy", 0, 4, 1},       // 45  śmy
    {"-Vż", 0, 3, 2},        // 46  ż
};
constexpr int kIleWierszy = sizeof kWiersze / sizeof kWiersze[0];
static_assert(kIleWierszy == kIleSpecjalnych && kIleWierszy <= kSpecjalne);

constexpr bool dlugoscizgodne() {
  for (const Specjalny& w : kWiersze) {
    if (std::string_view(w.pattern).size() != static_cast<std::size_t>(w.length)) return false;
    if (w.keep < 0 || w.keep > w.length) return false;
  }
  return true;
}
static_assert(dlugoscizgodne(), "every length is the length of its pattern");

// One pattern character against one form character.
bool pasuje(unsigned char p, unsigned char f) {
  switch (p) {
    case '.':
    case '-':
      return true;
    case 'V':
      return samogloska(f) == 1;
    case 'C':
      return samogloska(f) != 1;
    default:
      return p == f;
  }
}

}  // namespace

int samogloska(int c) {
  switch (static_cast<unsigned char>(c)) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
    case 0xB1:  // ą
    case 0xEA:  // ę
    case 0xF3:  // ó
      return 1;
    default:
      return 0;
  }
}

TablicaSpecjalnych specjalne() { return {kWiersze, kIleWierszy}; }

void sprawdzspec(Forma (&formy)[kFormy], int& jestform, TablicaSpecjalnych tablica) {
  for (Forma& f : formy) f.split[0] = '\0';
  if (jestform < 1) return;
  for (int i = 0; i < jestform && jestform < kFormy; ++i) {
    const char* form = formy[i].form;
    const int L = static_cast<int>(dlugosc(form, sizeof formy[i].form - 1));
    for (int r = 0; r < tablica.ile && jestform < kFormy; ++r) {
      const Specjalny& w = tablica.wiersze[r];
      const int d = L - w.length;
      if (d < 0 || (d > 0 && w.whole == 1)) continue;
      int p = w.length - 1;
      while (p >= 0 && pasuje(static_cast<unsigned char>(w.pattern[p]),
                              static_cast<unsigned char>(form[d + p])))
        --p;
      if (p >= 0) continue;
      const int s = d + w.keep;
      // The split of the new candidate: "*", what this cut takes off, then
      // the cuts made before. One that would not fit is no candidate.
      const std::size_t odciete = static_cast<std::size_t>(L - s);
      const std::size_t dawny = dlugosc(formy[i].split, kSplit);
      if (1 + odciete + dawny > kSplit - 1) continue;
      Forma& nowa = formy[jestform];
      char split[kSplit];
      split[0] = '*';
      std::memcpy(split + 1, form + s, odciete);
      std::memcpy(split + 1 + odciete, formy[i].split, dawny);
      split[1 + odciete + dawny] = '\0';
      std::memcpy(nowa.form, form, static_cast<std::size_t>(s));
      nowa.form[s] = '\0';
      strcopy(split, nowa.split);
      if (std::strcmp(nowa.form, formy[jestform - 1].form) != 0) ++jestform;
    }
  }
}

}  // namespace kep
