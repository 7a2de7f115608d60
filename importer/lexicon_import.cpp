#include "importer/lexicon_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <stdio.h>  // getline
#include <unistd.h>

#include "base/builder.h"
#include "base/generation.h"
#include "base/spelling_table.h"
#include "common/console.h"
#include "common/fileops.h"
#include "common/files.h"
#include "common/index_file.h"
#include "common/latin2.h"
#include "common/lock.h"
#include "common/sizes.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "dictionary/working_table.h"

namespace kep::imp {

namespace {

constexpr int kPole = 21;        // characters a key, description or pattern may hold
constexpr int kDlugosc = 30;     // characters of a form or headword
constexpr int kKoncowka = 16;    // longest ending of a stem-relative rule
constexpr int kGram = 11;        // characters of a grammatical characteristic
constexpr int kKod = 7;          // characters of a description code
constexpr int kCale = kPole - 1; // longest form or headword of a whole-form record
constexpr char kOdstep = '~';    // the blank of a multi-word headword

// Unicode code points of the ISO-8859-2 bytes 0xA0 to 0xFF.
constexpr std::uint16_t kGora[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0162, 0x02D9,
};

// The ISO-8859-2 byte of a code point, or -1 when it has none.
int bajt(std::uint32_t cp) {
  if (cp < 0xA0) return static_cast<int>(cp);
  // Every code point of the upper half lies below 0x2DE: one table, made once.
  static const std::vector<std::int16_t> tablica = [] {
    std::vector<std::int16_t> t(0x2DE, -1);
    for (int i = 0; i < 96; ++i) t[kGora[i]] = static_cast<std::int16_t>(0xA0 + i);
    return t;
  }();
  return cp < tablica.size() ? tablica[cp] : -1;
}

// w = the ISO-8859-2 text of s: s decoded when it is valid UTF-8 (leaving
// out, and clearing wszystko for, the characters that have no byte), else s.
void nalatin2(std::string_view s, std::string& w, bool& wszystko) {
  w.clear();
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  if (i == s.size()) {
    w.assign(s);
    return;
  }
  w.assign(s.substr(0, i));
  bool brak = false;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n;
    std::uint32_t cp;
    if (c < 0x80) {
      n = 0;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      w.assign(s);
      return;
    }
    if (n > 0 && i + static_cast<std::size_t>(n) >= s.size()) {
      w.assign(s);
      return;
    }
    for (int j = 1; j <= n; ++j) {
      const auto d = static_cast<unsigned char>(s[i + j]);
      if ((d & 0xC0) != 0x80) {
        w.assign(s);
        return;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr std::uint32_t kNajmniej[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kNajmniej[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      w.assign(s);
      return;
    }
    const int b = bajt(cp);
    if (b < 0)
      brak = true;
    else
      w += static_cast<char>(b);
    i += n + 1;
  }
  if (brak) wszystko = false;
}

// The nine Polish small letters of ISO-8859-2, in alphabetical order, and
// their capitals.
constexpr unsigned char kPolskie[] = {0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBC, 0xBF};
constexpr unsigned char kPolskieDuze[] = {0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAC, 0xAF};

bool polska(unsigned char c) {
  for (unsigned char p : kPolskie)
    if (c == p) return true;
  return false;
}

// A letter of ISO-8859-2: ASCII, and every byte of the upper half but the
// no-break space and the signs.
bool literalatin2(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c < 0xA1) return false;
  for (unsigned char z : {0xA2, 0xA4, 0xA7, 0xA8, 0xAD, 0xB0, 0xB2, 0xB4, 0xB7, 0xB8, 0xBD, 0xD7, 0xF7, 0xFF})
    if (c == z) return false;
  return true;
}

// The letters of the word reader: small and capital.
bool mala(unsigned char c) { return (c >= 'a' && c <= 'z') || polska(c); }
bool duza(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  for (unsigned char p : kPolskieDuze)
    if (c == p) return true;
  return false;
}

void namale(std::string& w) {
  for (char& ch : w) ch = static_cast<char>(malylatin2(static_cast<unsigned char>(ch)));
}

// A headword may hold any printable byte but the blank and the marks that
// the base source reads as its own (field separators, comment, line end,
// the special-line mark).
bool wlasciwehaslo(const std::string& h) {
  if (h.empty() || h.size() > static_cast<std::size_t>(kDlugosc)) return false;
  for (unsigned char c : h) {
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    if (std::strchr(";>/%+", c) != nullptr) return false;
  }
  return true;
}

std::string base36(long n) {
  static const char cyfry[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  do {
    s.insert(s.begin(), cyfry[n % 36]);
    n /= 36;
  } while (n > 0);
  return s;
}

bool znakwprost(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':'; }

// Distinct texts, each kept once in one block of memory and numbered from 0
// in the order they first came; found again through an open hash table
// whose slots hold a text's 32-bit hash beside its number, so that the
// table grows without reading the texts again.
class Teksty {
 public:
  Teksty() : sloty_(1024, 0) {}
  // The number of t; a new text is added.
  std::uint32_t numer(std::string_view t, bool* nowy = nullptr) {
    if (4 * (size() + 1) > 3 * sloty_.size()) rozszerz();
    const std::uint64_t h = skrot(t);
    std::size_t i = h & (sloty_.size() - 1);
    for (; sloty_[i] != 0; i = (i + 1) & (sloty_.size() - 1))
      if ((sloty_[i] >> 32) == h && (*this)[numerslotu(i)] == t) {
        if (nowy != nullptr) *nowy = false;
        return numerslotu(i);
      }
    if (arena_.size() + t.size() > 0xFFFFFFF0u) przepelnienie_ = true;
    const auto n = static_cast<std::uint32_t>(size());
    if (!przepelnienie_) arena_.append(t);
    poczatki_.push_back(static_cast<std::uint32_t>(arena_.size()));
    sloty_[i] = h << 32 | (n + 1ull);
    if (nowy != nullptr) *nowy = true;
    return n;
  }
  // The number of t, or -1 when it is not here.
  long szukaj(std::string_view t) const {
    const std::uint64_t h = skrot(t);
    for (std::size_t i = h & (sloty_.size() - 1); sloty_[i] != 0; i = (i + 1) & (sloty_.size() - 1))
      if ((sloty_[i] >> 32) == h && (*this)[numerslotu(i)] == t) return numerslotu(i);
    return -1;
  }
  std::string_view operator[](std::uint32_t n) const {
    return std::string_view(arena_.data() + poczatki_[n], poczatki_[n + 1] - poczatki_[n]);
  }
  std::size_t size() const { return poczatki_.size() - 1; }
  bool przepelnienie() const { return przepelnienie_; }

 private:
  static std::uint64_t skrot(std::string_view t) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : t) h = (h ^ c) * 1099511628211ull;
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return h >> 32;
  }
  std::uint32_t numerslotu(std::size_t i) const { return static_cast<std::uint32_t>(sloty_[i] & 0xFFFFFFFFu) - 1; }
  void rozszerz() {
    std::vector<std::uint64_t> nowe(sloty_.size() * 2, 0);
    for (std::uint64_t w : sloty_) {
      if (w == 0) continue;
      std::size_t i = (w >> 32) & (nowe.size() - 1);
      while (nowe[i] != 0) i = (i + 1) & (nowe.size() - 1);
      nowe[i] = w;
    }
    sloty_ = std::move(nowe);
  }

  std::string arena_;
  std::vector<std::uint32_t> poczatki_{0};
  std::vector<std::uint64_t> sloty_;  // 0 empty, else the hash above and number + 1 below
  bool przepelnienie_ = false;
};

// The spelling classes of a form, as bits of a mask: without hyphens lower
// case, capitalised, other; then the same with hyphens.
constexpr int kMala = 0, kWielka = 1, kInna = 2, kLacznik = 3;

// The classes whose triples a read form gets, of the classes it has.
unsigned dozwolone(unsigned maska, Wielkosc w) {
  const unsigned bez = maska & 7u;
  const unsigned grupa = bez != 0 ? bez : (maska >> kLacznik) & 7u;
  const int przesun = bez != 0 ? 0 : kLacznik;
  unsigned wybor = grupa;
  if (w == Wielkosc::male && (grupa & 1u) != 0) wybor = 1u;
  if (w == Wielkosc::kolejno) wybor = grupa & (~grupa + 1u);  // the lowest class present
  return wybor << przesun;
}

// One (form, headword, tag) triple as read: numbers into the tables, the
// tag's number shifted over the spelling class and the mark of a triple
// that the table of spellings holds as written (kWPisowni).
constexpr std::uint32_t kWPisowni = 8;
struct Trojka {
  std::uint32_t forma;
  std::uint32_t haslo;
  std::uint32_t tagklasa;
  std::uint32_t tag() const { return tagklasa >> 4; }
  unsigned klasa() const { return tagklasa & 7u; }
  bool wpisowni() const { return (tagklasa & kWPisowni) != 0; }
};

// A reading of the table of spellings (base/spelling_table.h): its key,
// its spelling and its lemma as texts of the importer's tables (see
// kWFormach), its headword and its tag.
struct ZPisowni {
  std::uint32_t klucz, pisownia, lemat;
  std::uint32_t haslo, tag;
};

// A text of the table of spellings: with kWFormach a form as the word
// reader reads it (Stan::formy) or a headword (Stan::hasla), else a text of
// Stan::pisownie.
constexpr std::uint32_t kWFormach = 0x80000000u;

struct Regula {
  std::string koncowka;  // ending after the stem
  std::uint32_t tag;
  bool operator<(const Regula& o) const { return koncowka != o.koncowka ? koncowka < o.koncowka : tag < o.tag; }
  bool operator==(const Regula& o) const { return koncowka == o.koncowka && tag == o.tag; }
};

struct Paradygmat {
  std::uint32_t czesc = 0;        // part of speech
  std::string koniec;             // the headwords' ending after the stem
  std::vector<Regula> reguly;     // sorted
  std::vector<std::uint32_t> wpisy;  // the entries of this paradigm
  std::string kod;
  int k = 0, kmin = 0, kmax = 0;  // tail length, its bounds
  std::map<int, long> ogonow;     // distinct tails for a tail length
};

// One paradigm entry: a headword with the triples of one part of speech.
struct Wpis {
  std::uint32_t haslo;
  std::uint32_t czesc;
  std::uint32_t temat;       // length of the stem
  std::uint32_t paradygmat;
};

// A form that does not follow its entry's stem: a whole-form record.
struct Cala {
  std::uint32_t forma;
  std::uint32_t wpis;
  std::uint32_t tag;
};

// The records of the base source, each one text "key \1 desc \1 lemma" in
// one block; sorted, records of one key stand together.
class Rekordy {
 public:
  void dodaj(std::string_view k1, std::string_view k2, std::string_view d1, std::string_view d2,
             std::string_view l1, std::string_view l2) {
    const std::size_t p = arena_.size();
    arena_.append(k1).append(k2).append(1, '\x01').append(d1).append(d2).append(1, '\x01').append(l1).append(l2);
    gdzie_.emplace_back(p, arena_.size() - p);
  }
  void porzadkuj() {
    auto tekst = [this](const std::pair<std::size_t, std::size_t>& g) {
      return std::string_view(arena_.data() + g.first, g.second);
    };
    std::sort(gdzie_.begin(), gdzie_.end(), [&](const auto& a, const auto& b) { return tekst(a) < tekst(b); });
    gdzie_.erase(std::unique(gdzie_.begin(), gdzie_.end(), [&](const auto& a, const auto& b) { return tekst(a) == tekst(b); }),
                 gdzie_.end());
  }
  std::size_t size() const { return gdzie_.size(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(arena_.data() + gdzie_[i].first, gdzie_[i].second);
  }
  static std::string_view klucz(std::string_view r) { return r.substr(0, r.find('\x01')); }

 private:
  std::string arena_;
  std::vector<std::pair<std::size_t, std::size_t>> gdzie_;
};

struct Stan {
  Teksty tagi;                          // tags
  std::vector<std::uint32_t> czesctagu; // per tag: its part of speech
  Teksty czesci;                        // parts of speech
  Teksty polatagow;                     // tag fields as read
  std::vector<std::vector<std::uint32_t>> listytagow;  // per tag field: its tags
  Teksty surowe;                        // lemmas as read
  std::vector<std::int32_t> haslosurowego;  // per lemma as read: its headword, -1 when none can be
  Teksty hasla;                         // headwords
  Teksty formy;                         // forms as the word reader reads them
  std::vector<std::uint8_t> maski;      // per form: the spelling classes the lexicon has
  std::vector<Trojka> trojki;
  std::vector<Wpis> wpisy;
  std::vector<Paradygmat> paradygmaty;
  std::vector<Cala> cale;
  std::vector<std::string> gramy;       // per tag
  Rekordy rekordy;
  // The table of spellings: the texts the forms and headwords do not hold
  // (spellings, lemmas, keys of forms the word reader does not read), and
  // its readings.
  Teksty pisownie;
  std::vector<ZPisowni> zpisowni;
  // The last form read, and what it gave: lines of one form come together.
  std::string ostatnia;
  std::int64_t ostatnianr = -2;         // -1 not a word the reader reads whole
  unsigned ostatniaklasa = 0;
  // Its spelling (ISO-8859-2, hyphens kept) and key (lower case, hyphens
  // left out) in the table of spellings, when the table can hold it
  // (wtablicy), and their numbers once taken (-1 before).
  bool wtablicy = false;
  std::string pisowniaformy, kluczformy;
  std::int64_t nrpisowni = -1, nrklucza = -1;
  // Likewise the last lemma and tag field read.
  std::string ostatnilemat, ostatniepole;
  std::int32_t ostatnihaslo = -2;
  bool ostatniinny = false;             // the lemma is not its headword (capitals, blanks)
  std::string lematformy;               // the lemma in ISO-8859-2 as written
  std::int64_t nrlematu = -1;           // its number in pisownie once taken
  std::int64_t ostatnialista = -1;
  std::string robocza, robocza2;
};

// The headword of a lemma as read, or -1.
std::int32_t haslodla(Stan& s, std::string_view surowy) {
  bool nowy = false;
  const std::uint32_t n = s.surowe.numer(surowy, &nowy);
  if (!nowy) return s.haslosurowego[n];
  bool calosc = true;
  nalatin2(surowy, s.robocza, calosc);
  namale(s.robocza);
  std::replace(s.robocza.begin(), s.robocza.end(), ' ', kOdstep);
  const std::int32_t h =
      calosc && wlasciwehaslo(s.robocza) ? static_cast<std::int32_t>(s.hasla.numer(s.robocza)) : -1;
  s.haslosurowego.push_back(h);
  return h;
}

// The form as read: its number as the word reader reads it and its
// spelling class into ostatnianr and ostatniaklasa; -1 when the word reader
// does not read it whole (a character other than a letter or a hyphen
// between letters, or more than 30 letters).
void formadla(Stan& s, std::string_view surowa) {
  if (s.ostatnianr != -2 && surowa == s.ostatnia) return;
  s.ostatnia.assign(surowa);
  s.ostatnianr = -1;
  s.wtablicy = false;
  s.nrpisowni = s.nrklucza = -1;
  bool calosc = true;
  nalatin2(surowa, s.robocza, calosc);
  if (!calosc) return;
  const std::string& f = s.robocza;
  // The spelling and key of the table of spellings: letters only (of any
  // language ISO-8859-2 writes) and hyphens, at most 30 with them; the key
  // in lower case without the hyphens.
  s.pisowniaformy = f;
  s.kluczformy.clear();
  for (unsigned char c : f)
    if (c != '-') s.kluczformy += static_cast<char>(malylatin2(c));
  s.wtablicy = !s.kluczformy.empty() && f.size() < static_cast<std::size_t>(kForma) &&
               std::all_of(f.begin(), f.end(), [](char c) {
                 return c == '-' || literalatin2(static_cast<unsigned char>(c));
               });
  bool lacznik = false;
  std::size_t litery = 0;
  for (unsigned char c : f) {
    if (c == '-')
      lacznik = true;
    else if (mala(c) || duza(c))
      ++litery;
    else
      return;
  }
  if (litery == 0 || litery > static_cast<std::size_t>(kDlugosc)) return;
  s.robocza2 = f;
  namale(s.robocza2);
  unsigned klasa = kInna;
  if (s.robocza2 == f)
    klasa = kMala;
  else if (duza(static_cast<unsigned char>(f[0])) && f.compare(1, std::string::npos, s.robocza2, 1) == 0)
    klasa = kWielka;
  if (lacznik) {
    klasa += kLacznik;
    s.robocza2.erase(std::remove(s.robocza2.begin(), s.robocza2.end(), '-'), s.robocza2.end());
  }
  bool nowy = false;
  const std::uint32_t n = s.formy.numer(s.robocza2, &nowy);
  if (nowy) s.maski.push_back(0);
  s.maski[n] |= static_cast<std::uint8_t>(1u << klasa);
  s.ostatnianr = n;
  s.ostatniaklasa = klasa;
}

// The number of a tag field as read; its tags are listytagow[number].
std::uint32_t tagipola(Stan& s, std::string_view pole) {
  bool nowy = false;
  const std::uint32_t n = s.polatagow.numer(pole, &nowy);
  if (!nowy) return n;
  std::vector<std::uint32_t> lista;
  for (std::size_t p = 0; p <= pole.size();) {
    std::size_t q = pole.find('+', p);
    if (q == std::string_view::npos) q = pole.size();
    if (q > p) {
      bool nowytag = false;
      const std::string_view tag = pole.substr(p, q - p);
      const std::uint32_t t = s.tagi.numer(tag, &nowytag);
      if (nowytag) s.czesctagu.push_back(s.czesci.numer(czescmowy(std::string(tag))));
      lista.push_back(t);
    }
    p = q + 1;
  }
  s.listytagow.push_back(std::move(lista));
  return n;
}

// One line: its three fields, each converted and checked.
void wiersz(Stan& s, std::string_view linia, Raport& r) {
  while (!linia.empty() && (linia.back() == '\n' || linia.back() == '\r')) linia.remove_suffix(1);
  if (linia.empty()) return;
  ++r.wiersze;
  const std::size_t t1 = linia.find('\t');
  const std::size_t t2 = t1 == std::string_view::npos ? t1 : linia.find('\t', t1 + 1);
  if (t2 == std::string_view::npos || linia.find('\t', t2 + 1) != std::string_view::npos) {
    ++r.zlewiersze;
    return;
  }
  const std::string_view pole = linia.substr(t2 + 1);
  if (s.ostatnialista < 0 || s.ostatniepole != pole) {
    s.ostatniepole.assign(pole);
    s.ostatnialista = tagipola(s, pole);
  }
  const std::vector<std::uint32_t>& lista = s.listytagow[s.ostatnialista];
  if (lista.empty()) {
    ++r.zlewiersze;
    return;
  }
  const std::string_view lemat = linia.substr(t1 + 1, t2 - t1 - 1);
  if (s.ostatnihaslo == -2 || s.ostatnilemat != lemat) {
    s.ostatnilemat.assign(lemat);
    s.ostatnihaslo = haslodla(s, lemat);
    s.nrlematu = -1;
    if (s.ostatnihaslo >= 0) {
      // A lemma that is not its headword as written: capitals, blanks.
      bool calosc = true;
      nalatin2(lemat, s.lematformy, calosc);
      s.ostatniinny = s.lematformy != s.hasla[static_cast<std::uint32_t>(s.ostatnihaslo)];
    }
  }
  const std::int32_t haslo = s.ostatnihaslo;
  formadla(s, linia.substr(0, t1));
  // A triple goes into the table of spellings as written when its form is
  // not spelt in lower case without hyphens, its lemma is not its headword,
  // or the word reader does not read its form (letters outside the Polish
  // alphabet).
  const bool wpisowni = haslo >= 0 && s.wtablicy && (s.ostatnianr < 0 || s.ostatniaklasa != kMala || s.ostatniinny);
  if (wpisowni) {
    if (s.nrpisowni < 0) {
      s.nrpisowni = s.pisownie.numer(s.pisowniaformy);
      // The key of a form the word reader reads is that form.
      s.nrklucza = s.ostatnianr >= 0 ? (static_cast<std::uint32_t>(s.ostatnianr) | kWFormach)
                                     : s.pisownie.numer(s.kluczformy);
    }
    if (s.nrlematu < 0) s.nrlematu = s.pisownie.numer(s.lematformy);
  }
  for (std::uint32_t t : lista) {
    if (haslo < 0) {
      ++r.zlehasla;
      continue;
    }
    if (wpisowni)
      s.zpisowni.push_back({static_cast<std::uint32_t>(s.nrklucza), static_cast<std::uint32_t>(s.nrpisowni),
                            static_cast<std::uint32_t>(s.nrlematu), static_cast<std::uint32_t>(haslo), t});
    if (s.ostatnianr < 0) {
      ++r.zleformy;
      continue;
    }
    s.trojki.push_back({static_cast<std::uint32_t>(s.ostatnianr), static_cast<std::uint32_t>(haslo),
                        t << 4 | s.ostatniaklasa | (wpisowni ? kWPisowni : 0)});
  }
}

// The readings of the table of spellings that the triples give as the word
// reader reads them: those spelt in lower case whose lemma is their
// headword (the others it took as written), of every form.
void dopiszmalymi(Stan& s) {
  s.zpisowni.reserve(s.zpisowni.size() + s.trojki.size());
  for (const Trojka& t : s.trojki) {
    if (t.wpisowni()) continue;
    const std::uint32_t k = t.forma | kWFormach;
    s.zpisowni.push_back({k, k, t.haslo | kWFormach, t.haslo, t.tag()});
  }
}

// The case policy and the hyphenated forms: a triple stays when its
// spelling is one its read form stands for.
void wybierzpisownie(Stan& s, Wielkosc w, Raport& r) {
  std::size_t n = 0;
  for (const Trojka& t : s.trojki) {
    const unsigned maska = s.maski[t.forma];
    if ((dozwolone(maska, w) >> t.klasa() & 1u) == 0) {
      if (t.klasa() >= kLacznik && (maska & 7u) != 0)
        ++r.zajete;
      else
        ++r.wielkosc;
      continue;
    }
    if (t.klasa() >= kLacznik) ++r.laczone;
    if (s.hasla[t.haslo].find(kOdstep) != std::string_view::npos) ++r.wielowyrazowe;
    s.trojki[n++] = t;
  }
  s.trojki.resize(n);
  s.trojki.shrink_to_fit();
  r.trojki = static_cast<long>(n);
  s.maski.clear();
  s.maski.shrink_to_fit();
}

// Stems and paradigms of every entry; the forms that do not follow the
// stem are kept for whole-form records.
void paradygmaty(Stan& s, Raport& r) {
  auto przed = [&s](const Trojka& a, const Trojka& b) {
    if (a.haslo != b.haslo) return a.haslo < b.haslo;
    const std::uint32_t ca = s.czesctagu[a.tag()], cb = s.czesctagu[b.tag()];
    if (ca != cb) return ca < cb;
    if (a.forma != b.forma) return a.forma < b.forma;
    return a.tag() < b.tag();
  };
  std::sort(s.trojki.begin(), s.trojki.end(), przed);
  std::unordered_map<std::string, std::uint32_t> nrpar;
  std::vector<std::size_t> wspolne;
  std::vector<Regula> reguly;
  std::string klucz;
  for (std::size_t i = 0; i < s.trojki.size();) {
    const std::uint32_t h = s.trojki[i].haslo;
    const std::uint32_t czesc = s.czesctagu[s.trojki[i].tag()];
    std::size_t j = i;
    while (j < s.trojki.size() && s.trojki[j].haslo == h && s.czesctagu[s.trojki[j].tag()] == czesc) ++j;
    const std::string_view haslo = s.hasla[h];
    // The stem: the longest beginning of the headword that at least half of
    // the distinct forms share.
    wspolne.clear();
    for (std::size_t k = i; k < j; ++k) {
      if (k > i && s.trojki[k].forma == s.trojki[k - 1].forma) continue;
      const std::string_view f = s.formy[s.trojki[k].forma];
      std::size_t p = 0;
      while (p < f.size() && p < haslo.size() && f[p] == haslo[p]) ++p;
      wspolne.push_back(p);
    }
    std::sort(wspolne.begin(), wspolne.end(), std::greater<>());
    const std::size_t temat = wspolne[(wspolne.size() + 1) / 2 - 1];
    const std::string_view koniec = haslo.substr(temat);
    const bool ztematem = temat >= 1 && koniec.size() <= static_cast<std::size_t>(kKoncowka);
    const auto wpis = static_cast<std::uint32_t>(s.wpisy.size());
    reguly.clear();
    for (std::size_t k = i; k < j; ++k) {
      const Trojka& t = s.trojki[k];
      if (k > i && t.forma == s.trojki[k - 1].forma && t.tag() == s.trojki[k - 1].tag()) continue;
      const std::string_view f = s.formy[t.forma];
      const bool wtemacie = ztematem && f.size() >= temat && f.compare(0, temat, haslo, 0, temat) == 0;
      const std::size_t e = f.size() - temat;
      if (wtemacie && e <= static_cast<std::size_t>(kKoncowka) && (e > 0 || temat >= 2)) {
        reguly.push_back({std::string(f.substr(temat)), t.tag()});
      } else if (f.size() > static_cast<std::size_t>(kCale) || haslo.size() > static_cast<std::size_t>(kCale)) {
        ++r.pominiete;
      } else {
        s.cale.push_back({t.forma, wpis, t.tag()});
      }
    }
    std::sort(reguly.begin(), reguly.end());
    klucz.assign(std::to_string(czesc));
    klucz += '\x01';
    if (!reguly.empty()) klucz.append(koniec);
    for (const auto& g : reguly)
      klucz.append(1, '\x02').append(g.koncowka).append(1, '\x03').append(reinterpret_cast<const char*>(&g.tag), sizeof g.tag);
    auto [it, nowy] = nrpar.emplace(klucz, static_cast<std::uint32_t>(s.paradygmaty.size()));
    if (nowy) {
      Paradygmat p;
      p.czesc = czesc;
      p.koniec = reguly.empty() ? std::string() : std::string(koniec);
      p.reguly = reguly;
      s.paradygmaty.push_back(std::move(p));
    }
    s.paradygmaty[it->second].wpisy.push_back(wpis);
    s.wpisy.push_back({h, czesc, static_cast<std::uint32_t>(temat), it->second});
    i = j;
  }
  s.trojki.clear();
  s.trojki.shrink_to_fit();
  r.wpisy = static_cast<long>(s.wpisy.size());
  for (std::size_t i = 0; i < s.wpisy.size(); ++i) r.hasla += i == 0 || s.wpisy[i].haslo != s.wpisy[i - 1].haslo;
}

// The stem of an entry.
std::string_view temat(const Stan& s, const Wpis& w) { return s.hasla[w.haslo].substr(0, w.temat); }

// The paradigms in the order of their codes: by part of speech, the
// paradigm with most entries first.
std::vector<std::uint32_t> kolejnosc(const Stan& s) {
  std::vector<std::uint32_t> kolej(s.paradygmaty.size());
  for (std::size_t i = 0; i < kolej.size(); ++i) kolej[i] = static_cast<std::uint32_t>(i);
  std::sort(kolej.begin(), kolej.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Paradygmat& x = s.paradygmaty[a];
    const Paradygmat& y = s.paradygmaty[b];
    if (x.czesc != y.czesc) return s.czesci[x.czesc] < s.czesci[y.czesc];
    if (x.reguly.empty() != y.reguly.empty()) return x.reguly.empty();
    if (x.wpisy.size() != y.wpisy.size()) return x.wpisy.size() > y.wpisy.size();
    if (x.koniec != y.koniec) return x.koniec < y.koniec;
    if (x.reguly != y.reguly) return x.reguly < y.reguly;
    return s.hasla[s.wpisy[x.wpisy[0]].haslo] < s.hasla[s.wpisy[y.wpisy[0]].haslo];
  });
  return kolej;
}

// How many paradigms with rules a part of speech can number: the numbers
// 1 and up in base 36 that fit beside its name in a code.
long pojemnosc(std::string_view nazwa) {
  long n = 1;
  for (int i = static_cast<int>(nazwa.size()); i < kKod && n < 1000000; ++i) n *= 36;
  return n - 1;
}

// A paradigm of a single entry says nothing that the entry's own forms do
// not, and a part of speech has room for only so many numbered paradigms:
// the forms of such entries are listed whole, under the part of speech's
// paradigm without rules (number 0). An entry whose headword or forms are
// too long for whole-form records keeps its paradigm.
void calymi(Stan& s) {
  const std::vector<std::uint32_t> kolej = kolejnosc(s);
  std::vector<long> bezregul(s.czesci.size(), -1);
  for (std::size_t i = 0; i < s.paradygmaty.size(); ++i)
    if (s.paradygmaty[i].reguly.empty()) bezregul[s.paradygmaty[i].czesc] = static_cast<long>(i);
  auto mozna = [&](const Paradygmat& p) {
    if (p.reguly.empty()) return false;
    for (std::uint32_t e : p.wpisy) {
      const Wpis& w = s.wpisy[e];
      if (s.hasla[w.haslo].size() > static_cast<std::size_t>(kCale)) return false;
      for (const Regula& g : p.reguly)
        if (w.temat + g.koncowka.size() > static_cast<std::size_t>(kCale)) return false;
    }
    return true;
  };
  std::vector<char> calego(s.paradygmaty.size(), 0);
  for (std::size_t i = 0; i < kolej.size();) {
    const std::uint32_t czesc = s.paradygmaty[kolej[i]].czesc;
    std::size_t j = i;
    long zreg = 0;
    for (; j < kolej.size() && s.paradygmaty[kolej[j]].czesc == czesc; ++j) {
      const Paradygmat& p = s.paradygmaty[kolej[j]];
      if (p.reguly.empty()) continue;
      if (p.wpisy.size() == 1 && mozna(p))
        calego[kolej[j]] = 1;
      else
        ++zreg;
    }
    const long miejsca = pojemnosc(s.czesci[czesc]);
    for (std::size_t k = j; k-- > i && zreg > miejsca;)
      if (!calego[kolej[k]] && mozna(s.paradygmaty[kolej[k]])) {
        calego[kolej[k]] = 1;
        --zreg;
      }
    i = j;
  }
  std::string forma;
  for (std::size_t i = 0; i < calego.size(); ++i) {
    if (!calego[i]) continue;
    const std::uint32_t czesc = s.paradygmaty[i].czesc;
    if (bezregul[czesc] < 0) {
      bezregul[czesc] = static_cast<long>(s.paradygmaty.size());
      Paradygmat nowy;
      nowy.czesc = czesc;
      s.paradygmaty.push_back(std::move(nowy));
      calego.push_back(0);
    }
    const Paradygmat& p = s.paradygmaty[i];
    for (std::uint32_t e : p.wpisy) {
      Wpis& w = s.wpisy[e];
      for (const Regula& g : p.reguly) {
        forma.assign(temat(s, w)).append(g.koncowka);
        s.cale.push_back({static_cast<std::uint32_t>(s.formy.szukaj(forma)), e, g.tag});
      }
      w.paradygmat = static_cast<std::uint32_t>(bezregul[czesc]);
      s.paradygmaty[w.paradygmat].wpisy.push_back(e);
    }
  }
  std::vector<Paradygmat> zostaja;
  std::vector<std::uint32_t> nowynr(s.paradygmaty.size(), 0);
  for (std::size_t i = 0; i < s.paradygmaty.size(); ++i) {
    if (calego[i]) continue;
    nowynr[i] = static_cast<std::uint32_t>(zostaja.size());
    zostaja.push_back(std::move(s.paradygmaty[i]));
  }
  s.paradygmaty = std::move(zostaja);
  for (Wpis& w : s.wpisy) w.paradygmat = nowynr[w.paradygmat];
}

// Codes: the part of speech, then the number of the paradigm within it:
// 0 for the forms listed whole, then from 1 the paradigm with most entries
// first; a part of speech of one paradigm is its code alone.
void kody(Stan& s) {
  const std::vector<std::uint32_t> kolej = kolejnosc(s);
  std::vector<long> ile(s.czesci.size(), 0);
  for (const Paradygmat& p : s.paradygmaty) ++ile[p.czesc];
  std::vector<long> nr(s.czesci.size(), 0);
  std::set<std::string> zajete;
  for (std::uint32_t p : kolej) {
    Paradygmat& par = s.paradygmaty[p];
    const std::string nazwa(s.czesci[par.czesc]);
    long& n = nr[par.czesc];
    std::string numer = ile[par.czesc] == 1 ? std::string() : par.reguly.empty() ? "0" : base36(++n);
    for (;;) {
      par.kod = nazwa.substr(0, kKod - std::min<std::size_t>(numer.size(), kKod - 1)) + numer;
      if (zajete.insert(par.kod).second) break;
      numer = base36(++n);  // a code another part of speech has: the next number
    }
  }
}

// Grammatical characteristics: a short tag stands for itself; a longer one
// becomes its part of speech (up to 7 letters), '#' and a number counted
// within that part of speech in the order of the tags.
void gramy(Stan& s) {
  s.gramy.assign(s.tagi.size(), std::string());
  std::vector<std::uint32_t> kolej(s.tagi.size());
  for (std::size_t i = 0; i < kolej.size(); ++i) kolej[i] = static_cast<std::uint32_t>(i);
  std::sort(kolej.begin(), kolej.end(), [&](std::uint32_t a, std::uint32_t b) { return s.tagi[a] < s.tagi[b]; });
  std::map<std::string, long> ile;
  for (std::uint32_t t : kolej) {
    const std::string tag(s.tagi[t]);
    if (tagwprost(tag)) {
      s.gramy[t] = tag;
      continue;
    }
    std::string pos;
    for (unsigned char c : tag) {
      if (!znakwprost(c) || c == ':' || c == '.') break;
      pos += static_cast<char>(c);
    }
    const long n = ++ile[pos];
    const std::string numer = base36(n);
    const std::size_t miejsce = kGram - 1 - numer.size();
    if (pos.size() > miejsce) pos.resize(miejsce);
    if (pos.size() > 7) pos.resize(7);
    s.gramy[t] = pos + "#" + numer;
  }
}

// The tails of a paradigm for a tail length: the last k letters of each
// entry's stem, fewer where the stem is short (a prefix of one letter at
// least stays in front of the key).
std::vector<std::string> ogony(const Stan& s, const Paradygmat& p, int k) {
  std::vector<std::string> w;
  w.reserve(p.wpisy.size());
  for (std::uint32_t e : p.wpisy) {
    const std::string_view t = temat(s, s.wpisy[e]);
    const int kk = std::min<int>(k, static_cast<int>(t.size()) - 1);
    w.emplace_back(kk > 0 ? t.substr(t.size() - kk) : std::string_view());
  }
  std::sort(w.begin(), w.end());
  w.erase(std::unique(w.begin(), w.end()), w.end());
  return w;
}

long ileogonow(const Stan& s, Paradygmat& p, int k) {
  auto it = p.ogonow.find(k);
  if (it != p.ogonow.end()) return it->second;
  const long n = static_cast<long>(ogony(s, p, k).size());
  p.ogonow[k] = n;
  return n;
}

// The tail lengths of all paradigms, chosen so that no run of a key grows
// beyond the limit where lengthening some tail can help, at the smallest
// growth of the record count: the longest run is cut first, by the
// paradigm whose longer tails add the fewest records.
void dobierzogony(Stan& s, int limit) {
  Teksty klucze;                                                   // the keys of the paradigms' records
  std::vector<long> ile;                                           // per key: its records
  std::vector<std::vector<std::pair<std::uint32_t, long>>> udzial;  // per key: records of each paradigm
  std::priority_queue<std::pair<long, std::uint32_t>> kolejka;     // keys over the limit, longest first
  std::vector<std::vector<std::string>> biezace(s.paradygmaty.size());  // per paradigm: its tails now
  std::string key;

  auto zmien = [&](std::uint32_t nr, long znak) {
    const Paradygmat& p = s.paradygmaty[nr];
    for (const auto& o : biezace[nr])
      for (const auto& g : p.reguly) {
        key.assign(1, '-').append(o).append(g.koncowka);
        bool nowy = false;
        const std::uint32_t k = klucze.numer(key, &nowy);
        if (nowy) {
          ile.push_back(0);
          udzial.emplace_back();
        }
        ile[k] += znak;
        auto& u = udzial[k];
        auto it = std::find_if(u.begin(), u.end(), [nr](const auto& x) { return x.first == nr; });
        if (it == u.end()) it = u.insert(u.end(), {nr, 0});
        it->second += znak;
        if (it->second == 0) u.erase(it);
        if (znak > 0 && ile[k] > limit) kolejka.emplace(ile[k], k);
      }
  };

  for (std::uint32_t nr = 0; nr < s.paradygmaty.size(); ++nr) {
    Paradygmat& p = s.paradygmaty[nr];
    if (p.reguly.empty()) continue;
    std::size_t e = 0;
    bool pusta = false;
    for (const auto& g : p.reguly) {
      e = std::max(e, g.koncowka.size());
      pusta = pusta || g.koncowka.empty();
    }
    p.kmin = pusta ? 1 : 0;
    p.kmax = std::min<int>(kPole - 1 - static_cast<int>(e), kPole - 1 - static_cast<int>(p.koniec.size()));
    p.k = p.kmin;
    biezace[nr] = ogony(s, p, p.k);
    zmien(nr, +1);
  }
  while (!kolejka.empty()) {
    const auto [n, k] = kolejka.top();
    kolejka.pop();
    if (ile[k] != n || n <= limit) continue;
    long wybrany = -1;
    long koszt = 0, wklad = 0;
    for (const auto& [nr, u] : udzial[k]) {
      Paradygmat& p = s.paradygmaty[nr];
      if (p.k >= p.kmax) continue;
      const long c = (ileogonow(s, p, p.k + 1) - ileogonow(s, p, p.k)) * static_cast<long>(p.reguly.size());
      if (wybrany < 0 || c < koszt || (c == koszt && u > wklad) || (c == koszt && u == wklad && nr < wybrany)) {
        wybrany = nr;
        koszt = c;
        wklad = u;
      }
    }
    if (wybrany < 0) continue;  // no tail can grow: the run stays as it is
    const auto nr = static_cast<std::uint32_t>(wybrany);
    zmien(nr, -1);
    Paradygmat& p = s.paradygmaty[nr];
    ++p.k;
    biezace[nr] = ogony(s, p, p.k);
    zmien(nr, +1);
    if (ile[k] > limit) kolejka.emplace(ile[k], k);
  }
}

void zbudujrekordy(Stan& s, Raport& r) {
  for (const Paradygmat& p : s.paradygmaty)
    for (const auto& o : ogony(s, p, p.k))
      for (const auto& g : p.reguly) s.rekordy.dodaj("-", o + g.koncowka, p.kod, " " + s.gramy[g.tag], "-", o + p.koniec);
  for (const Cala& c : s.cale) {
    const Wpis& w = s.wpisy[c.wpis];
    s.rekordy.dodaj("(", s.formy[c.forma], s.paradygmaty[w.paradygmat].kod, " " + s.gramy[c.tag], "(", s.hasla[w.haslo]);
  }
  r.rekordycale = static_cast<long>(s.cale.size());
  s.cale.clear();
  s.cale.shrink_to_fit();
  s.rekordy.porzadkuj();
  r.rekordy = static_cast<long>(s.rekordy.size());
  long ciag = 0;
  std::string_view poprzedni;
  for (std::size_t i = 0; i < s.rekordy.size(); ++i) {
    const std::string_view k = Rekordy::klucz(s.rekordy[i]);
    ciag = i > 0 && k == poprzedni ? ciag + 1 : 1;
    if (ciag == 1) ++r.klucze;
    r.najdluzszy = std::max(r.najdluzszy, ciag);
    poprzedni = k;
  }
}

// A total order for sorting the dictionary: the Polish alphabet on lower-
// case letters, as stringcmp orders them; other bytes before the letters.
// Where stringcmp orders a pair otherwise (it is not transitive across byte
// classes), the check after writing finds the pairs its search misses.
int ranga(unsigned char c) {
  if (c == 0) return 0;
  if (c >= 'a' && c <= 'z') return 1000 + 2 * (c - 'a');
  static const char podstawy[] = "acelnoszz";
  for (int i = 0; i < 9; ++i)
    if (c == kPolskie[i]) return i == 8 ? 3000 : 1000 + 2 * (podstawy[i] - 'a') + 1;
  if (c >= 0x7B && c < 0x80) return 2000 + c;  // after every letter but ż, as stringcmp has them
  if (c < 0x80) return 500 + c;
  return 100 + (c - 0x80);
}

bool przed(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = ranga(static_cast<unsigned char>(a[i]));
    const int y = ranga(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// A new file of the import's generation of the base, written through a
// buffer; zamknij says whether all of it was written, and says what failed.
class NowyPlik {
 public:
  NowyPlik(Podmiana& p, const char* nazwa) : sciezka_(p.tymczasowa(nazwa)), fd_(p.utworz(nazwa)) {
    if (fd_ < 0) blad(errno);
  }
  void dopisz(std::string_view t) {
    bufor_.append(t);
    if (bufor_.size() >= (std::size_t{1} << 20)) wypchnij();
  }
  [[gnu::format(printf, 2, 3)]] void printf(const char* wzor, ...) {
    std::va_list a;
    va_start(a, wzor);
    dopisz(vformatuj(wzor, a));
    va_end(a);
  }
  bool zamknij() {
    wypchnij();
    return ok_;
  }

 private:
  void wypchnij() {
    if (ok_ && !bufor_.empty() && !fo_zapisz(fd_, bufor_.data(), bufor_.size(), sciezka_.c_str())) blad(errno);
    bufor_.clear();
  }
  void blad(int e) {
    if (ok_) std::fprintf(stderr, "kep99-import: cannot write %s: %s\n", sciezka_.c_str(), std::strerror(e));
    ok_ = false;
  }
  std::string sciezka_;
  int fd_;
  bool ok_ = true;
  std::string bufor_;
};

bool zapiszslownik(Podmiana& p, const std::vector<std::pair<std::string, std::string>>& pary) {
  NowyPlik f(p, "slow98.kep");
  char rec[kSlowRekord];
  for (const auto& [h, k] : pary)
    if (kodujhaslo(h.c_str(), k.c_str(), rec)) f.dopisz(std::string_view(rec, sizeof rec));
  return f.zamknij();
}

// A new file of the generation holding the bytes b.
bool zapiszbajty(Podmiana& p, const char* nazwa, const unsigned char* b, std::size_t n) {
  NowyPlik f(p, nazwa);
  f.dopisz(std::string_view(reinterpret_cast<const char*>(b), n));
  return f.zamknij();
}

// The index of the new dictionary, as an opening of it would build it, as
// one more file of the generation.
bool zapiszindeksslownika(Podmiana& p) {
  const std::string sciezka = p.tymczasowa("slow98.kep");
  const int fd = otworzzwykly(sciezka.c_str());
  Slownik s;
  const bool ok = fd >= 0 && s.otworz(fd) && s.podpisz(fd);
  const int e = errno;
  if (fd >= 0) close(fd);
  if (!ok) {
    std::fprintf(stderr, "kep99-import: cannot read %s: %s\n", sciezka.c_str(), std::strerror(e));
    return false;
  }
  return zapiszbajty(p, kIndeksSlownika, s.indeks().dane(), s.indeks().dlugosc());
}

using Para = std::pair<std::string, std::string>;  // (headword, code)

// Whether a text holds only small letters: such texts stringcmp orders
// as the Polish alphabet, consistently with each other.
bool literami(const std::string& t) {
  for (unsigned char c : t)
    if (!mala(c)) return false;
  return true;
}

// The dictionary's search for the pair klucz among the records pary (in
// file order), as czywslowniku makes it over the file: the bisection by
// stringcmp on headword, then description, whose last step probes low and
// whose final read probes high. Returns whether it finds the pair; when not
// and zbladzil is given, the records that sent it the wrong way (those the
// pair compares with otherwise than their order in pary says) are added
// to it.
bool znajdzie(const std::vector<Para>& pary, std::size_t miejsce, std::vector<std::size_t>* zbladzil = nullptr) {
  const Para& klucz = pary[miejsce];
  auto porownaj = [&](std::size_t n) {
    const int c = stringcmp(klucz.first.c_str(), pary[n - 1].first.c_str());
    return c != 0 ? c : stringcmp(klucz.second.c_str(), pary[n - 1].second.c_str());
  };
  std::size_t low = 1, high = pary.size();
  std::vector<std::size_t> zle;
  for (;;) {
    const std::size_t mid = low + (high - low) / 2;
    const bool ostatni = mid == low;
    const int c = porownaj(mid);
    if (c == 0) return true;
    if ((c < 0) != (miejsce < mid - 1)) zle.push_back(mid - 1);
    if (c < 0)
      high = mid;
    else
      low = mid;
    if (ostatni) break;
  }
  if (porownaj(high) == 0) return true;
  if (zbladzil != nullptr) zbladzil->insert(zbladzil->end(), zle.begin(), zle.end());
  return false;
}

bool slownik(const Stan& s, Podmiana& p, const std::string& katalog, const Opcje& o, Raport& r) {
  std::vector<Para> pary;
  pary.reserve(s.wpisy.size());
  for (const Wpis& w : s.wpisy) pary.emplace_back(std::string(s.hasla[w.haslo]), s.paradygmaty[w.paradygmat].kod);
  std::sort(pary.begin(), pary.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return przed(a.first, b.first);
    return przed(a.second, b.second);
  });
  pary.erase(std::unique(pary.begin(), pary.end()), pary.end());
  const std::string sciezka = katalog + "slow98.kep";
  if (sciezka.size() >= static_cast<std::size_t>(kSciezka)) {
    pisz("the path %s is longer than kep99 takes (%d characters)\n", sciezka.c_str(), kSciezka - 1);
    return false;
  }
  // kep99's collation is not transitive across byte classes (a hyphen sorts
  // before the letters but after the Polish ones), so the search may not
  // reach a pair where a headword with such a byte sends it the wrong way.
  // Such headwords are left out first, then the pairs still unreachable,
  // until the search reaches every pair that stays.
  for (;;) {
    std::vector<std::size_t> zbladzil;
    std::vector<char> precz(pary.size(), 0);
    bool brak = false;
    for (std::size_t i = 0; i < pary.size(); ++i) {
      if (znajdzie(pary, i, &zbladzil)) continue;
      brak = true;
      if (!literami(pary[i].first)) precz[i] = 1;
    }
    if (!brak) break;
    bool inne = false;
    for (std::size_t z : zbladzil)
      if (!literami(pary[z].first)) precz[z] = inne = true;
    if (!inne)  // only headwords of letters misled: they go
      for (std::size_t i = 0; i < pary.size(); ++i)
        if (!znajdzie(pary, i)) precz[i] = 1;
    std::vector<Para> zostaja;
    zostaja.reserve(pary.size());
    for (std::size_t i = 0; i < pary.size(); ++i) {
      if (!precz[i]) {
        zostaja.push_back(std::move(pary[i]));
      } else {
        if (o.postep && r.nieosiagalne < 50)
          pisz("  not found by the dictionary's search, left out: %s %s\n", pary[i].first.c_str(), pary[i].second.c_str());
        ++r.nieosiagalne;
      }
    }
    pary = std::move(zostaja);
  }
  if (!zapiszslownik(p, pary) || !zapiszindeksslownika(p)) return false;
  r.pary = static_cast<long>(pary.size());
  return true;
}

bool zapiszbaze(const Stan& s, Podmiana& p, const Opcje& o, Raport& r) {
  NowyPlik f(p, "baza.x");
  f.printf(
               "%% kep99 base source made by kep99-import from %ld triples: %ld records\n"
               "%% (%ld of them whole-form), %ld headwords in %ld entries, %ld description codes.\n"
               "%% The codes are explained in legenda.txt.\n",
               r.trojki, r.rekordy, r.rekordycale, r.hasla, r.wpisy, r.paradygmaty);
  std::string linia;
  for (std::size_t n = 0; n < s.rekordy.size(); ++n) {
    linia.assign(1, ';').append(s.rekordy[n]).append(";/\n");
    std::replace(linia.begin(), linia.end(), '\x01', ';');
    f.dopisz(linia);
    if (o.postep && (n + 1) % 500000 == 0) pisz("  %zu records written\n", n + 1);
  }
  return f.zamknij();
}

// The table of spellings: for each key its readings, those spelt as the key
// first, each once; the code of a reading is that of its headword's entry
// of its part of speech, or, where the base has no such entry (a headword
// only another spelling has), the part of speech's code of forms listed
// whole.
bool zapiszpisownie(Stan& s, Podmiana& p) {
  std::vector<ZPisowni>& z = s.zpisowni;
  std::sort(z.begin(), z.end(), [](const ZPisowni& a, const ZPisowni& b) {
    if (a.klucz != b.klucz) return a.klucz < b.klucz;
    const bool ja = a.pisownia == a.klucz, jb = b.pisownia == b.klucz;
    if (ja != jb) return ja;
    return std::tie(a.pisownia, a.lemat, a.tag, a.haslo) < std::tie(b.pisownia, b.lemat, b.tag, b.haslo);
  });
  z.erase(std::unique(z.begin(), z.end(),
                      [](const ZPisowni& a, const ZPisowni& b) {
                        return a.klucz == b.klucz && a.pisownia == b.pisownia && a.lemat == b.lemat && a.tag == b.tag &&
                               a.haslo == b.haslo;
                      }),
          z.end());
  auto tekst = [&s](std::uint32_t t, bool haslo) {
    if ((t & kWFormach) == 0) return s.pisownie[t];
    return haslo ? s.hasla[t & ~kWFormach] : s.formy[t & ~kWFormach];
  };
  std::set<std::string> zerowe;  // the codes of forms listed whole that no paradigm has
  auto kod = [&s, &zerowe](std::uint32_t haslo, std::uint32_t tag) -> std::string_view {
    const std::uint32_t czesc = s.czesctagu[tag];
    const auto w = std::lower_bound(s.wpisy.begin(), s.wpisy.end(), std::make_pair(haslo, czesc),
                                    [](const Wpis& a, const std::pair<std::uint32_t, std::uint32_t>& b) {
                                      return std::make_pair(a.haslo, a.czesc) < b;
                                    });
    if (w != s.wpisy.end() && w->haslo == haslo && w->czesc == czesc) return s.paradygmaty[w->paradygmat].kod;
    return *zerowe.insert(std::string(s.czesci[czesc].substr(0, kKod - 1)) + "0").first;
  };
  KoderPisowni k;
  for (std::size_t i = 0; i < z.size(); ++i) {
    if (i == 0 || z[i].klucz != z[i - 1].klucz) k.klucz(tekst(z[i].klucz, false));
    k.odczyt(tekst(z[i].pisownia, false), tekst(z[i].lemat, true), kod(z[i].haslo, z[i].tag), s.gramy[z[i].tag]);
  }
  z = std::vector<ZPisowni>();
  s.pisownie = Teksty();
  // Whole: every form the dictionary confirms, as this import makes both.
  NowyPlik f(p, kPlikPisowni);
  k.wypisz(true, [&f](const unsigned char* b, std::size_t n) {
    f.dopisz(std::string_view(reinterpret_cast<const char*>(b), n));
  });
  return f.zamknij();
}


bool zapiszlegende(const Stan& s, Podmiana& pokolenie) {
  NowyPlik f(pokolenie, "legenda.txt");
  f.printf(
               "%% Legend of the codes of this base (ISO-8859-2, fields separated by TAB).\n"
               "%% g  gram  tag: the grammatical characteristic and the lexicon's tag it stands for\n"
               "%% o  code  headwords  example  headword ending  rules (ending=gram, \"\" for none)\n");
  std::vector<std::uint32_t> t(s.tagi.size());
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint32_t>(i);
  std::sort(t.begin(), t.end(), [&](std::uint32_t a, std::uint32_t b) { return s.gramy[a] < s.gramy[b]; });
  for (std::uint32_t i : t)
    f.printf("g\t%s\t%.*s\n", s.gramy[i].c_str(), static_cast<int>(s.tagi[i].size()), s.tagi[i].data());
  std::vector<std::uint32_t> p(s.paradygmaty.size());
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint32_t>(i);
  std::sort(p.begin(), p.end(), [&](std::uint32_t a, std::uint32_t b) { return s.paradygmaty[a].kod < s.paradygmaty[b].kod; });
  for (std::uint32_t i : p) {
    const Paradygmat& par = s.paradygmaty[i];
    const std::string_view przyklad = s.hasla[s.wpisy[par.wpisy[0]].haslo];
    f.printf("o\t%s\t%zu\t%.*s\t%s\t", par.kod.c_str(), par.wpisy.size(), static_cast<int>(przyklad.size()),
                 przyklad.data(), par.koniec.empty() ? "\"\"" : par.koniec.c_str());
    for (std::size_t j = 0; j < par.reguly.size(); ++j)
      f.printf("%s%s=%s", j ? " " : "", par.reguly[j].koncowka.empty() ? "\"\"" : par.reguly[j].koncowka.c_str(),
                   s.gramy[par.reguly[j].tag].c_str());
    f.dopisz("\n");
  }
  return f.zamknij();
}

}  // namespace

std::string latin2(const std::string& s, bool& wszystko) {
  std::string w;
  nalatin2(s, w, wszystko);
  return w;
}

std::string malymi(const std::string& s) {
  std::string w = s;
  namale(w);
  return w;
}

std::string jakczytnik(const std::string& tekst) {
  std::string w;
  for (char ch : malymi(tekst))
    if (mala(static_cast<unsigned char>(ch))) w += ch;
  return w;
}

bool tagwprost(const std::string& tag) {
  if (tag.empty() || tag.size() > static_cast<std::size_t>(kGram)) return false;
  for (unsigned char c : tag)
    if (!znakwprost(c)) return false;
  return true;
}

std::string czescmowy(const std::string& tag) {
  std::string pos;
  for (unsigned char c : tag) {
    if (c == ':') break;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) pos += static_cast<char>(c);
  }
  if (pos == "pact" || pos == "ppas" || pos == "ger" || pos == "pcon" || pos == "pant") return "verb";
  if (pos == "adja" || pos == "adjp" || pos == "adjc") return "adj";
  if (pos == "depr") return "subst";
  if (pos.empty()) return "x";
  return pos;
}

namespace {

// Builds the record file and the hash file of the generation p from its new
// base source, as the base menu's "d" does with dictionary writing off.
// False, after a message, when a step fails or a line is refused (the
// importer wrote every line for the build to take).
bool zbuduj(Podmiana& p, const Opcje& o) {
  long odrzucone = 0;
  Budowa b([&](const std::string& uwaga) {
    if (++odrzucone <= 10) std::fprintf(stderr, "kep99-import: the build refused a line:%s", doutf8(uwaga).c_str());
  });
  const auto zle = [](const Status& z) {
    if (!z) std::fprintf(stderr, "kep99-import: %s\n", z.message().c_str());
    return !z;
  };
  if (zle(b.otworzzrodlo(p.tymczasowa("baza.x").c_str())) || zle(b.otworzrekordy(p))) return false;
  if (o.postep) pisz("  building the base\n");
  if (zle(b.czytaj()) || zle(b.otworzhash(p)) || zle(b.zapiszhash()) || zle(b.zapiszindeks(p))) return false;
  if (odrzucone > 0) {
    std::fprintf(stderr, "kep99-import: the build refused %ld lines of the base source\n", odrzucone);
    return false;
  }
  if (o.postep) pisz("  %d base records\n", b.ile());
  return true;
}

}  // namespace

int importuj(std::FILE* in, const std::string& katalog, const Opcje& o, Raport& r) {
  r = Raport();
  Stan s;
  char* linia = nullptr;
  std::size_t pojemnosc = 0;
  for (ssize_t n; (n = ::getline(&linia, &pojemnosc, in)) >= 0;) {
    wiersz(s, std::string_view(linia, static_cast<std::size_t>(n)), r);
    if (o.postep && r.wiersze % 1000000 == 0 && r.wiersze > 0 && n > 1) pisz("  %ld lines read\n", r.wiersze);
  }
  std::free(linia);
  if (s.formy.przepelnienie() || s.hasla.przepelnienie() || s.surowe.przepelnienie()) {
    pisz("the triples are more than the importer holds\n");
    return 0;
  }
  s.surowe = Teksty();
  s.haslosurowego = std::vector<std::int32_t>();
  s.polatagow = Teksty();
  s.listytagow = std::vector<std::vector<std::uint32_t>>();
  r.tagi = static_cast<long>(s.tagi.size());
  dopiszmalymi(s);
  wybierzpisownie(s, o.wielkosc, r);
  if (o.postep) pisz("  %ld lines read, %ld triples taken\n", r.wiersze, r.trojki);

  paradygmaty(s, r);
  calymi(s);
  r.paradygmaty = static_cast<long>(s.paradygmaty.size());
  kody(s);
  gramy(s);

  // The new base is one generation, written and built under new names and
  // put in place at once under the base lock: readers see the old base or
  // the new one, and an import that fails or is killed leaves the old one.
  // The table of spellings is written first, while little else is held.
  BlokadaBazy blokada(katalog + "baza.lck");
  const Zgloszenia zgloszenia = [](const std::string& t) { pisz("%s", t.c_str()); };
  if (const Status z = blokada.wez(zgloszenia); !z) {
    std::fprintf(stderr, "kep99-import: %s\n", z.message().c_str());
    return 0;
  }
  uporzadkuj(katalog, zgloszenia);
  Podmiana p(katalog);
  if (!zapiszpisownie(s, p)) return 0;
  dobierzogony(s, o.ciag);
  zbudujrekordy(s, r);
  if (o.postep)
    pisz("  %ld headwords in %ld entries, %ld description codes, %ld records (%ld whole-form), %ld keys, longest run %ld\n",
         r.hasla, r.wpisy, r.paradygmaty, r.rekordy, r.rekordycale, r.klucze, r.najdluzszy);
  if (!zapiszbaze(s, p, o, r) || !zapiszlegende(s, p) || !slownik(s, p, katalog, o, r)) return 0;
  if (o.postep) pisz("  %ld dictionary pairs (%ld left out unreachable)\n", r.pary, r.nieosiagalne);
  if (!zbuduj(p, o) || sygnal != 0) return 0;
  if (const Status z = p.zatwierdz(); !z) {
    std::fprintf(stderr, "kep99-import: %s\n", z.message().c_str());
    return 0;
  }
  return 1;
}

}  // namespace kep::imp
