#include "analysis/tokens.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "common/latin2.h"

namespace kep {

namespace {

constexpr const char* kNieznany = "\xEF\xBF\xBD";  // U+FFFD, for a malformed sequence

enum Klasa : unsigned char { kOdstep, kLitera, kCyfra, kInny };

// The classes of U+0000 to U+00FF.
constexpr std::array<unsigned char, 256> klasy1() {
  std::array<unsigned char, 256> k{};
  for (int c = 0; c < 256; ++c) {
    if (c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0)
      k[c] = kOdstep;
    else if (c >= '0' && c <= '9')
      k[c] = kCyfra;
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
             (c >= 0xC0 && c != 0xD7 && c != 0xF7))
      k[c] = kLitera;
    else
      k[c] = kInny;
  }
  return k;
}
constexpr std::array<unsigned char, 256> kKlasy1 = klasy1();

// What a character is to the tokens. Letters are told by blocks: every
// script's block counts as letters but for its punctuation that prose
// meets, and the blocks of punctuation and symbols are signs.
Klasa klasa(char32_t c) {
  if (c < 0x100) return static_cast<Klasa>(kKlasy1[c]);
  if (c == kBlednyUtf8) return kInny;
  if (c < 0x2C2) return kLitera;                                   // Latin Extended, IPA, modifier letters
  if (c < 0x300) return (c >= 0x2C6 && c <= 0x2D1) || (c >= 0x2E0 && c <= 0x2E4) || c == 0x2EC || c == 0x2EE
                            ? kLitera : kInny;                     // the rest: spacing accents (˘ ˛ ˇ ˝ ˙)
  if (c < 0x2000) {
    switch (c) {
      case 0x37E: case 0x387:                                      // Greek ; ·
      case 0x589: case 0x5BE: case 0x5C0: case 0x5C3: case 0x5F3: case 0x5F4:
      case 0x60C: case 0x61B: case 0x61F: case 0x6D4:              // Arabic , ; ? .
        return kInny;
      case 0x1680:
        return kOdstep;
      default:
        return (c >= 0x55A && c <= 0x55F) || (c >= 0x66A && c <= 0x66D) ? kInny : kLitera;
    }
  }
  if (c <= 0x200B) return kOdstep;                                 // U+2000 to U+200A, and ZWSP
  if (c <= 0x200D) return kLitera;                                 // ZWNJ, ZWJ join letters
  if (c == 0x202F || c == 0x205F) return kOdstep;
  if (c < 0x2C00) return kInny;                                    // punctuation, symbols, arrows, math, shapes
  if (c < 0x2E00) return kLitera;                                  // Glagolitic, Latin Extended-C, Coptic, ...
  if (c < 0x3000) return kInny;                                    // supplemental punctuation, CJK radicals
  if (c == 0x3000) return kOdstep;
  if (c < 0x3040) return kInny;                                    // CJK punctuation
  if (c < 0xE000) return kLitera;
  if (c < 0xF900) return kInny;                                    // private use
  if (c < 0xFE00) return kLitera;
  if (c < 0xFE70) return kInny;                                    // variation selectors, forms of punctuation
  if (c == 0xFEFF) return kOdstep;
  if (c < 0xFF00) return kLitera;
  if (c < 0xFFF0)                                                  // the fullwidth and halfwidth forms
    return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF66 && c <= 0xFFDC)
               ? kLitera : kInny;
  if (c < 0x10000) return kInny;
  if (c >= 0x1F000 && c < 0x1FC00) return kInny;                   // emoji, pictographs, game pieces
  if (c >= 0xE0000) return kInny;                                  // tags, private use
  return kLitera;
}

bool laczy(char32_t c) { return c == '-' || c == '/'; }

// A piece of a UTF-8 line that begins and ends on sequence boundaries, each
// malformed sequence in it written as U+FFFD.
void oczysc(std::string_view s, std::string& out) {
  out.clear();
  utf8kolejno(s, [&](std::size_t od, std::size_t koniec, char32_t kod) {
    if (kod == kBlednyUtf8)
      out += kNieznany;
    else
      out.append(s.substr(od, koniec - od));
  });
}

}  // namespace

std::size_t dlugoscwiersza(std::string_view t, bool koniec, bool utf8) {
  const std::size_t nl = t.find('\n');
  if (nl != std::string_view::npos && nl + 1 <= kWierszMax) return nl + 1;
  if (t.size() >= kWierszMax) {
    const std::size_t b = t.rfind(' ', kWierszMax - 1);
    if (b != std::string_view::npos) return b + 1;
    // A text of exactly the limit is one line: there is no byte at t[c].
    std::size_t c = kWierszMax;
    for (int i = 0; utf8 && c < t.size() && i < 3 && (static_cast<unsigned char>(t[c]) & 0xC0) == 0x80; ++i) --c;
    return c;
  }
  return koniec ? t.size() : 0;
}

std::size_t ileznakow(std::string_view linia, bool utf8) {
  if (!utf8) return linia.size();
  std::size_t n = 0;
  utf8kolejno(linia, [&n](std::size_t, std::size_t, char32_t) { ++n; });
  return n;
}

bool odstep(char32_t kod) { return klasa(kod) == kOdstep; }

void ZnakiWiersza::zglos(long numer, std::string& bledy) {
  char buf[64];
  if (obcych_ > 0) {
    std::snprintf(buf, sizeof buf, "Wiersz %ld: znaki spoza ISO-8859-2:", numer);
    bledy += buf;
    for (std::size_t i = 0; i < obcych_ && i < kPokazane; ++i) {
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(pokazane_[i]));
      bledy += buf;
    }
    if (obcych_ > kPokazane) bledy += " ...";
    bledy += '\n';
  }
  if (blednych_ > 0) {
    std::snprintf(buf, sizeof buf, "Wiersz %ld: błędny zapis UTF-8: %zu\n", numer, blednych_);
    bledy += buf;
  }
  obcych_ = blednych_ = 0;
}

void CzytnikWierszy::dekoduj(std::string_view linia, long numer, std::string& bledy) {
  ZnakiWiersza znaki;
  utf8kolejno(linia, [&](std::size_t od, std::size_t, char32_t kod) {
    kody_.push_back(kod);
    od_.push_back(static_cast<std::uint32_t>(od));
    if (kod == kBlednyUtf8) {
      znaki.bledny();
      czysty_ = false;
    } else if (kod >= 0x80 && zunikodu(kod) < 0) {
      znaki.obcy(kod);
    }
  });
  znaki.zglos(numer, bledy);
}

std::size_t CzytnikWierszy::czytaj(std::string_view linia, long numer, bool utf8, bool znaczniki,
                                   std::size_t kolumna, std::vector<SlowoTekstu>& slowa, std::string& bledy) {
  slowa.clear();
  kody_.clear();
  od_.clear();
  czysty_ = true;
  bool ascii = true;
  if (utf8) {
    for (char c : linia) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
    }
  }
  if (utf8 && !ascii) {
    dekoduj(linia, numer, bledy);
  } else {
    for (std::size_t i = 0; i < linia.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(linia[i]);
      kody_.push_back(utf8 ? b : unikod(b));
      od_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  od_.push_back(static_cast<std::uint32_t>(linia.size()));
  const std::size_t n = kody_.size();

  // The token of the characters [i, j).
  auto daj = [&](Rodzaj r, std::size_t i, std::size_t j) -> SlowoTekstu& {
    SlowoTekstu& s = slowa.emplace_back();
    s.rodzaj = r;
    s.od = od_[i];
    s.do_ = od_[j];
    s.zod = kolumna + i;
    s.zdo = kolumna + j;
    if (czysty_)
      s.jak.assign(linia.substr(s.od, s.do_ - s.od));
    else
      oczysc(linia.substr(s.od, s.do_ - s.od), s.jak);
    return s;
  };
  // The key of the letters [i, j) appended to klucz at its length dl; false
  // when one is not of the Polish alphabet or the key would be too long.
  auto klucz = [&](std::size_t i, std::size_t j, char* k, std::size_t& dl) {
    for (; i < j; ++i) {
      const char32_t c = kody_[i];
      const int l = c < 0x80 ? static_cast<int>(c) : zunikodu(c);
      const int m = l > 0 ? malalitera(l) : 0;
      if (m == 0 || dl + 1 >= static_cast<std::size_t>(kForma)) return false;
      k[dl++] = static_cast<char>(m);
    }
    k[dl] = '\0';
    return true;
  };
  auto koniecliter = [&](std::size_t i) {
    while (i < n && klasa(kody_[i]) == kLitera) ++i;
    return i;
  };

  for (std::size_t i = 0; i < n;) {
    const char32_t c = kody_[i];
    const Klasa k = klasa(c);
    if (k == kOdstep) {
      ++i;
      continue;
    }
    if (znaczniki && c == '%') break;
    if (znaczniki && c == '[') {
      std::size_t j = i + 1;
      char notatka[kNawias];
      std::size_t m = 0;
      for (; j < n && kody_[j] != ']'; ++j) {
        const int l = kody_[j] < 0x80 ? static_cast<int>(kody_[j]) : zunikodu(kody_[j]);
        if (m + 1 < sizeof notatka) notatka[m++] = static_cast<char>(l > 0 ? l : '?');
      }
      notatka[m] = '\0';
      // The word that ends right at the '[', and the compound that does
      // (before its parts, which run up to it without a gap).
      for (std::size_t t = slowa.size(), granica = kolumna + i; t-- > 0; granica = slowa[t].zod) {
        SlowoTekstu& s = slowa[t];
        if (s.zdo == kolumna + i && (s.rodzaj == Rodzaj::slowo || s.rodzaj == Rodzaj::obce))
          std::memcpy(s.notatka, notatka, m + 1);
        else if (s.zdo != granica)
          break;
      }
      i = j < n ? j + 1 : n;
      continue;
    }
    if (k == kCyfra) {
      std::size_t j = i + 1;
      for (;;) {
        if (j < n && klasa(kody_[j]) == kCyfra)
          ++j;
        else if (j + 1 < n && (kody_[j] == '.' || kody_[j] == ',') && klasa(kody_[j + 1]) == kCyfra)
          j += 2;
        else
          break;
      }
      daj(Rodzaj::liczba, i, j);
      i = j;
      continue;
    }
    if (k != kLitera) {
      daj(Rodzaj::znak, i, i + 1);
      ++i;
      continue;
    }
    // A word, or the words of a compound joined by '-' or '/'.
    std::size_t j = koniecliter(i);
    int czlony = 1;
    while (j + 1 < n && laczy(kody_[j]) && klasa(kody_[j + 1]) == kLitera) {
      j = koniecliter(j + 1);
      ++czlony;
    }
    if (czlony > 1) {
      char k2[kForma];
      std::size_t dl = 0;
      bool cale = true;
      for (std::size_t p = i; p < j && cale;) {
        const std::size_t e = koniecliter(p);
        cale = klucz(p, e, k2, dl);
        p = e + 1;
      }
      if (cale) {
        SlowoTekstu& s = daj(Rodzaj::slowo, i, j);
        std::memcpy(s.slowo, k2, dl + 1);
        s.czesci = 2 * czlony - 1;
      }
    }
    for (std::size_t p = i; p < j;) {
      const std::size_t e = koniecliter(p);
      SlowoTekstu& s = daj(Rodzaj::slowo, p, e);
      std::size_t dl = 0;
      if (!klucz(p, e, s.slowo, dl)) {
        s.rodzaj = Rodzaj::obce;
        s.slowo[0] = '\0';
      }
      if (e < j) daj(Rodzaj::znak, e, e + 1);
      p = e + 1;
    }
    i = j;
  }
  return n;
}

}  // namespace kep
