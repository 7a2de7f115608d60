#include "importer/lexicon_import.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"

namespace kep::imp {

namespace {

constexpr int kPole = 21;        // characters a key, description or pattern may hold
constexpr int kDlugosc = 30;     // characters of a form or headword
constexpr int kKoncowka = 16;    // longest ending of a stem-relative rule
constexpr int kGram = 11;        // characters of a grammatical characteristic
constexpr int kCale = kPole - 1; // longest form or headword of a whole-form record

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
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The ISO-8859-2 byte of a code point, or -1 when it has none.
int bajt(std::uint32_t cp) {
  if (cp < 0xA0) return static_cast<int>(cp);
  for (int i = 0; i < 96; ++i)
    if (kGora[i] == cp) return 0xA0 + i;
  return -1;
}

// Decodes s as UTF-8 into code points; false when it is not valid UTF-8.
bool utf8(const std::string& s, std::vector<std::uint32_t>& cps) {
  cps.clear();
  for (std::size_t i = 0; i < s.size();) {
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
      return false;
    }
    if (n > 0 && i + static_cast<std::size_t>(n) >= s.size()) return false;
    for (int j = 1; j <= n; ++j) {
      const auto d = static_cast<unsigned char>(s[i + j]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr std::uint32_t kNajmniej[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kNajmniej[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    cps.push_back(cp);
    i += n + 1;
  }
  return true;
}

// The nine Polish small letters of ISO-8859-2, in alphabetical order.
constexpr unsigned char kPolskie[] = {0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBC, 0xBF};

bool polska(unsigned char c) {
  for (unsigned char p : kPolskie)
    if (c == p) return true;
  return false;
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

// Word classes that open the description codes: nouns by gender (m, ż, n,
// and blp for the plural-only ones), then verbs (c), adjectives (p),
// adverbs (s), numerals (l), pronouns (z) and the rest (i).
std::string klasatagu(const std::string& tag) {
  const std::string pos = tag.substr(0, tag.find(':'));
  if (pos == "subst" || pos == "depr") {
    std::size_t p = 0;
    for (int i = 0; i < 3 && p != std::string::npos; ++i) {
      p = tag.find(':', p);
      if (p != std::string::npos) ++p;
    }
    const char g = p != std::string::npos && p < tag.size() ? tag[p] : 'm';
    if (g == 'f') return "\xBF";  // ż
    if (g == 'n') return "n";
    if (g == 'p') return "blp";
    return "m";
  }
  if (pos == "verb" || pos == "pact" || pos == "ppas" || pos == "ger" || pos == "pcon" || pos == "pant")
    return "c";
  if (pos.rfind("adj", 0) == 0) return "p";
  if (pos == "adv") return "s";
  if (pos == "num") return "l";
  if (pos.rfind("ppron", 0) == 0 || pos == "siebie") return "z";
  return "i";
}

struct Regula {
  std::string koncowka;  // ending after the stem
  int tag;
  bool operator<(const Regula& o) const { return koncowka != o.koncowka ? koncowka < o.koncowka : tag < o.tag; }
  bool operator==(const Regula& o) const { return koncowka == o.koncowka && tag == o.tag; }
};

struct Paradygmat {
  std::string klasa;
  std::string koniec;           // the headwords' ending after the stem
  std::vector<Regula> reguly;   // sorted
  std::vector<int> hasla;       // headword numbers
  std::string kod;
  int k = 0, kmin = 0, kmax = 0;  // tail length, its bounds
  std::map<int, long> ogonow;     // distinct tails for a tail length
};

struct Rekord {
  std::string key, desc, lemma;
  bool operator<(const Rekord& o) const {
    if (key != o.key) return key < o.key;
    if (desc != o.desc) return desc < o.desc;
    return lemma < o.lemma;
  }
  bool operator==(const Rekord& o) const { return key == o.key && desc == o.desc && lemma == o.lemma; }
};

struct Stan {
  std::unordered_map<std::string, int> nrtagu;
  std::vector<std::string> tagi;
  std::unordered_map<std::string, int> nrhasla;
  std::vector<std::string> hasla;
  std::vector<std::vector<std::pair<std::string, int>>> formy;  // per headword: (form, tag)
  std::vector<std::string> tematy;                              // per headword: its stem
  std::vector<int> paradygmat;                                  // per headword
  std::vector<Paradygmat> paradygmaty;
  std::vector<std::string> gramy;                               // per tag
  std::vector<Rekord> rekordy;
};

int tagu(Stan& s, const std::string& t) {
  auto [it, nowy] = s.nrtagu.emplace(t, static_cast<int>(s.tagi.size()));
  if (nowy) s.tagi.push_back(t);
  return it->second;
}

int hasla(Stan& s, const std::string& h) {
  auto [it, nowy] = s.nrhasla.emplace(h, static_cast<int>(s.hasla.size()));
  if (nowy) {
    s.hasla.push_back(h);
    s.formy.emplace_back();
  }
  return it->second;
}

// One line: its three fields, each converted and checked.
void wiersz(Stan& s, std::string& linia, Raport& r) {
  while (!linia.empty() && (linia.back() == '\n' || linia.back() == '\r')) linia.pop_back();
  if (linia.empty()) return;
  ++r.wiersze;
  const std::size_t t1 = linia.find('\t');
  const std::size_t t2 = t1 == std::string::npos ? t1 : linia.find('\t', t1 + 1);
  if (t2 == std::string::npos || linia.find('\t', t2 + 1) != std::string::npos) {
    ++r.zlewiersze;
    return;
  }
  // A form is taken only when the word reader reads it whole: a form with
  // other characters (a hyphen, a digit, a foreign letter) would read as
  // another word, and confirm this headword for it.
  bool calosc = true;
  const std::string surowa = malymi(latin2(linia.substr(0, t1), calosc));
  std::string forma = jakczytnik(surowa);
  if (!calosc || forma != surowa) forma.clear();
  calosc = true;
  const std::string haslo = malymi(latin2(linia.substr(t1 + 1, t2 - t1 - 1), calosc));
  const std::string tagi = linia.substr(t2 + 1);
  std::vector<std::string> lista;
  for (std::size_t p = 0; p <= tagi.size();) {
    std::size_t q = tagi.find('+', p);
    if (q == std::string::npos) q = tagi.size();
    if (q > p) lista.push_back(tagi.substr(p, q - p));
    p = q + 1;
  }
  if (lista.empty()) {
    ++r.zlewiersze;
    return;
  }
  for (const auto& t : lista) {
    if (!calosc || !wlasciwehaslo(haslo)) {
      ++r.zlehasla;
      continue;
    }
    if (forma.empty() || forma.size() > static_cast<std::size_t>(kDlugosc)) {
      ++r.zleformy;
      continue;
    }
    ++r.trojki;
    s.formy[hasla(s, haslo)].emplace_back(forma, tagu(s, t));
  }
}

// The class of a headword: the most frequent class among its tags.
std::string klasahasla(const Stan& s, int h) {
  std::map<std::string, int> ile;
  for (const auto& [f, t] : s.formy[h]) ++ile[klasatagu(s.tagi[t])];
  std::string naj;
  int max = -1;
  for (const auto& [k, n] : ile)
    if (n > max) {
      max = n;
      naj = k;
    }
  return naj;
}

// Stems and paradigms of every headword; the forms that do not follow the
// stem become whole-form records right away.
void paradygmaty(Stan& s, Raport& r) {
  std::map<std::string, int> nrpar;
  s.tematy.assign(s.hasla.size(), std::string());
  s.paradygmat.assign(s.hasla.size(), -1);
  std::vector<std::string> rozne;
  for (int h = 0; h < static_cast<int>(s.hasla.size()); ++h) {
    auto& fs = s.formy[h];
    std::sort(fs.begin(), fs.end());
    fs.erase(std::unique(fs.begin(), fs.end()), fs.end());
    const std::string& haslo = s.hasla[h];
    rozne.clear();
    for (const auto& [f, t] : fs)
      if (rozne.empty() || rozne.back() != f) rozne.push_back(f);
    std::size_t temat = 0;
    for (std::size_t p = haslo.size(); p >= 1; --p) {
      std::size_t ile = 0;
      for (const auto& f : rozne)
        if (f.compare(0, p, haslo, 0, p) == 0 && f.size() >= p) ++ile;
      if (2 * ile >= rozne.size()) {
        temat = p;
        break;
      }
    }
    const std::string koniec = haslo.substr(temat);
    const bool ztematem = temat >= 1 && koniec.size() <= static_cast<std::size_t>(kKoncowka);
    std::vector<Regula> reguly;
    std::vector<std::pair<std::string, int>> cale;
    for (const auto& [f, t] : fs) {
      const bool wtemacie = ztematem && f.size() >= temat && f.compare(0, temat, haslo, 0, temat) == 0;
      const std::size_t e = f.size() - temat;
      if (wtemacie && e <= static_cast<std::size_t>(kKoncowka) && (e > 0 || temat >= 2))
        reguly.push_back({f.substr(temat), t});
      else
        cale.emplace_back(f, t);
    }
    s.tematy[h] = haslo.substr(0, temat);
    const std::string klasa = klasahasla(s, h);
    std::string klucz = klasa + '\x01' + (reguly.empty() ? std::string() : koniec);
    for (const auto& g : reguly) klucz += '\x02' + g.koncowka + '\x03' + std::to_string(g.tag);
    auto [it, nowy] = nrpar.emplace(klucz, static_cast<int>(s.paradygmaty.size()));
    if (nowy) {
      Paradygmat p;
      p.klasa = klasa;
      p.koniec = reguly.empty() ? std::string() : koniec;
      p.reguly = std::move(reguly);
      s.paradygmaty.push_back(std::move(p));
    }
    s.paradygmat[h] = it->second;
    s.paradygmaty[it->second].hasla.push_back(h);
    for (const auto& [f, t] : cale) {
      if (f.size() > static_cast<std::size_t>(kCale) || haslo.size() > static_cast<std::size_t>(kCale)) {
        ++r.pominiete;
        continue;
      }
      // The description is filled in once the codes are known.
      s.rekordy.push_back({"(" + f, std::to_string(t), "(" + haslo});
    }
  }
  r.hasla = static_cast<long>(s.hasla.size());
  r.paradygmaty = static_cast<long>(s.paradygmaty.size());
}

// Codes: per class, the paradigms with the most headwords first.
void kody(Stan& s) {
  std::vector<int> kolej(s.paradygmaty.size());
  for (std::size_t i = 0; i < kolej.size(); ++i) kolej[i] = static_cast<int>(i);
  std::sort(kolej.begin(), kolej.end(), [&](int a, int b) {
    const Paradygmat& x = s.paradygmaty[a];
    const Paradygmat& y = s.paradygmaty[b];
    if (x.klasa != y.klasa) return x.klasa < y.klasa;
    if (x.hasla.size() != y.hasla.size()) return x.hasla.size() > y.hasla.size();
    if (x.koniec != y.koniec) return x.koniec < y.koniec;
    if (x.reguly != y.reguly) return x.reguly < y.reguly;
    return s.hasla[x.hasla[0]] < s.hasla[y.hasla[0]];
  });
  std::map<std::string, long> ile;
  for (int p : kolej) {
    Paradygmat& par = s.paradygmaty[p];
    par.kod = par.klasa + base36(++ile[par.klasa]);
  }
}

bool znakwprost(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':'; }

// Grammatical characteristics: a short tag stands for itself; a longer one
// becomes its part of speech (up to 7 letters), '#' and a number counted
// within that part of speech in the order of the tags.
void gramy(Stan& s) {
  s.gramy.assign(s.tagi.size(), std::string());
  std::vector<int> kolej(s.tagi.size());
  for (std::size_t i = 0; i < kolej.size(); ++i) kolej[i] = static_cast<int>(i);
  std::sort(kolej.begin(), kolej.end(), [&](int a, int b) { return s.tagi[a] < s.tagi[b]; });
  std::map<std::string, long> ile;
  for (int t : kolej) {
    const std::string& tag = s.tagi[t];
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
// headword's stem, fewer where the stem is short (a prefix of one letter
// at least stays in front of the key).
std::set<std::string> ogony(const Stan& s, const Paradygmat& p, int k) {
  std::set<std::string> w;
  for (int h : p.hasla) {
    const std::string& t = s.tematy[h];
    const int kk = std::min<int>(k, static_cast<int>(t.size()) - 1);
    w.insert(kk > 0 ? t.substr(t.size() - kk) : std::string());
  }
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
  std::unordered_map<std::string, long> ile;
  std::unordered_map<std::string, std::map<int, long>> udzial;
  using Wpis = std::pair<long, std::string>;
  std::priority_queue<Wpis> kolejka;

  auto zmien = [&](int nr, long znak) {
    const Paradygmat& p = s.paradygmaty[nr];
    for (const auto& o : ogony(s, p, p.k))
      for (const auto& g : p.reguly) {
        const std::string key = "-" + o + g.koncowka;
        long& n = ile[key];
        n += znak;
        long& u = udzial[key][nr];
        u += znak;
        if (u == 0) udzial[key].erase(nr);
        if (znak > 0 && n > limit) kolejka.emplace(n, key);
      }
  };

  for (int nr = 0; nr < static_cast<int>(s.paradygmaty.size()); ++nr) {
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
    zmien(nr, +1);
  }
  while (!kolejka.empty()) {
    const auto [n, key] = kolejka.top();
    kolejka.pop();
    if (ile[key] != n || n <= limit) continue;
    int wybrany = -1;
    long koszt = 0, wklad = 0;
    for (const auto& [nr, u] : udzial[key]) {
      Paradygmat& p = s.paradygmaty[nr];
      if (p.k >= p.kmax) continue;
      const long c = (ileogonow(s, p, p.k + 1) - ileogonow(s, p, p.k)) * static_cast<long>(p.reguly.size());
      if (wybrany < 0 || c < koszt || (c == koszt && u > wklad)) {
        wybrany = nr;
        koszt = c;
        wklad = u;
      }
    }
    if (wybrany < 0) continue;  // no tail can grow: the run stays as it is
    zmien(wybrany, -1);
    ++s.paradygmaty[wybrany].k;
    zmien(wybrany, +1);
    if (ile[key] > limit) kolejka.emplace(ile[key], key);
  }
}

void rekordyparadygmatow(Stan& s) {
  for (const Paradygmat& p : s.paradygmaty)
    for (const auto& o : ogony(s, p, p.k))
      for (const auto& g : p.reguly)
        s.rekordy.push_back({"-" + o + g.koncowka, p.kod + " " + s.gramy[g.tag], "-" + o + p.koniec});
}

// The whole-form records were made before the codes: their desc holds the
// tag number until now.
void opisycalych(Stan& s, std::size_t ile, Raport& r) {
  for (std::size_t i = 0; i < ile; ++i) {
    Rekord& rec = s.rekordy[i];
    const int h = s.nrhasla.at(rec.lemma.substr(1));
    rec.desc = s.paradygmaty[s.paradygmat[h]].kod + " " + s.gramy[std::stoi(rec.desc)];
  }
  r.rekordycale = static_cast<long>(ile);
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

bool zapiszslownik(const std::string& sciezka, const std::vector<std::pair<std::string, std::string>>& pary) {
  std::FILE* f = std::fopen(sciezka.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = true;
  char rec[kSlowRekord];
  for (const auto& [h, k] : pary) {
    if (!kodujhaslo(h.c_str(), k.c_str(), rec)) continue;
    ok = ok && std::fwrite(rec, 1, sizeof rec, f) == sizeof rec;
  }
  return std::fclose(f) == 0 && ok;
}

// Looks every pair up with the program's own search in the file just
// written; returns the pairs it does not find.
std::vector<std::size_t> sprawdzslownik(const std::string& sciezka,
                                        const std::vector<std::pair<std::string, std::string>>& pary) {
  std::vector<std::size_t> brak;
  strcopy(sciezka.c_str(), gdzieslow);
  sizofhas = kSlowRekord;
  modified = 0;
  cleanslow();
  if (!otworzslow()) {
    for (std::size_t i = 0; i < pary.size(); ++i) brak.push_back(i);
    return brak;
  }
  for (std::size_t i = 0; i < pary.size(); ++i) {
    strcopy(pary[i].first.c_str(), fhaslowa);
    strcopy(pary[i].second.c_str(), opis);
    if (czywslowniku() != 1) brak.push_back(i);
  }
  if (slowfil == 1 && slowfile != nullptr) std::fclose(slowfile);
  slowfile = nullptr;
  slowfil = 0;
  return brak;
}

bool slownik(Stan& s, const std::string& katalog, Raport& r) {
  std::vector<std::pair<std::string, std::string>> pary;
  for (int h = 0; h < static_cast<int>(s.hasla.size()); ++h) {
    const Paradygmat& p = s.paradygmaty[s.paradygmat[h]];
    pary.emplace_back(s.hasla[h], p.kod);
  }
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
  for (int proba = 0;; ++proba) {
    if (!zapiszslownik(sciezka, pary)) {
      pisz("cannot write %s\n", sciezka.c_str());
      return false;
    }
    const std::vector<std::size_t> brak = sprawdzslownik(sciezka, pary);
    if (brak.empty()) break;
    if (proba == 3 || brak.size() == pary.size()) {
      pisz("the dictionary %s: %zu pairs are not found by its search\n", sciezka.c_str(), brak.size());
      return false;
    }
    r.nieosiagalne += static_cast<long>(brak.size());
    std::vector<char> precz(pary.size(), 0);
    for (std::size_t i : brak) precz[i] = 1;
    std::vector<std::pair<std::string, std::string>> zostaja;
    for (std::size_t i = 0; i < pary.size(); ++i)
      if (!precz[i]) zostaja.push_back(std::move(pary[i]));
    pary = std::move(zostaja);
  }
  r.pary = static_cast<long>(pary.size());
  return true;
}

bool zapiszbaze(const Stan& s, const std::string& katalog, const Opcje& o, Raport& r) {
  const std::string sciezka = katalog + "baza.x";
  std::FILE* f = std::fopen(sciezka.c_str(), "w");
  if (f == nullptr) {
    pisz("cannot write %s\n", sciezka.c_str());
    return false;
  }
  std::fprintf(f,
               "%% kep99 base source made by kep99-import from %ld triples: %ld records\n"
               "%% (%ld of them whole-form), %ld headwords, %ld description codes.\n"
               "%% The codes are explained in legenda.txt.\n",
               r.trojki, r.rekordy, r.rekordycale, r.hasla, r.paradygmaty);
  long n = 0;
  for (const Rekord& rec : s.rekordy) {
    std::fprintf(f, ";%s;%s;%s;/\n", rec.key.c_str(), rec.desc.c_str(), rec.lemma.c_str());
    if (o.postep && ++n % 500000 == 0) pisz("  %ld records written\n", n);
  }
  if (std::fclose(f) != 0) {
    pisz("cannot write %s\n", sciezka.c_str());
    return false;
  }
  return true;
}

bool zapiszlegende(const Stan& s, const std::string& katalog) {
  const std::string sciezka = katalog + "legenda.txt";
  std::FILE* f = std::fopen(sciezka.c_str(), "w");
  if (f == nullptr) {
    pisz("cannot write %s\n", sciezka.c_str());
    return false;
  }
  std::fprintf(f,
               "%% Legend of the codes of this base (ISO-8859-2, fields separated by TAB).\n"
               "%% g  gram  tag: the grammatical characteristic and the lexicon's tag it stands for\n"
               "%% o  code  headwords  example  headword ending  rules (ending=gram, \"\" for none)\n");
  std::vector<int> t(s.tagi.size());
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<int>(i);
  std::sort(t.begin(), t.end(), [&](int a, int b) { return s.gramy[a] < s.gramy[b]; });
  for (int i : t) std::fprintf(f, "g\t%s\t%s\n", s.gramy[i].c_str(), s.tagi[i].c_str());
  std::vector<int> p(s.paradygmaty.size());
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<int>(i);
  std::sort(p.begin(), p.end(), [&](int a, int b) { return s.paradygmaty[a].kod < s.paradygmaty[b].kod; });
  for (int i : p) {
    const Paradygmat& par = s.paradygmaty[i];
    std::fprintf(f, "o\t%s\t%zu\t%s\t%s\t", par.kod.c_str(), par.hasla.size(), s.hasla[par.hasla[0]].c_str(),
                 par.koniec.empty() ? "\"\"" : par.koniec.c_str());
    for (std::size_t j = 0; j < par.reguly.size(); ++j)
      std::fprintf(f, "%s%s=%s", j ? " " : "", par.reguly[j].koncowka.empty() ? "\"\"" : par.reguly[j].koncowka.c_str(),
                   s.gramy[par.reguly[j].tag].c_str());
    std::fprintf(f, "\n");
  }
  if (std::fclose(f) != 0) {
    pisz("cannot write %s\n", sciezka.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string latin2(const std::string& s, bool& wszystko) {
  std::vector<std::uint32_t> cps;
  if (!utf8(s, cps)) return s;
  std::string w;
  for (std::uint32_t cp : cps) {
    const int b = bajt(cp);
    if (b < 0) {
      wszystko = false;
      continue;
    }
    w += static_cast<char>(b);
  }
  return w;
}

std::string malymi(const std::string& s) {
  std::string w = s;
  for (char& ch : w) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') ch = static_cast<char>(c + 0x20);
    // Capitals of ISO-8859-2 with a small letter: 0xA1-0xAF (Ą Ł Ľ Ś Š Ş Ť Ź Ž Ż)
    // lie 0x10 below theirs, 0xC0-0xDE (but the sign 0xD7) 0x20 below.
    if (c == 0xA1 || c == 0xA3 || c == 0xA5 || c == 0xA6 || c == 0xA9 || c == 0xAA || c == 0xAB || c == 0xAC ||
        c == 0xAE || c == 0xAF)
      ch = static_cast<char>(c + 0x10);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) ch = static_cast<char>(c + 0x20);
  }
  return w;
}

std::string jakczytnik(const std::string& tekst) {
  std::string w;
  for (char ch : malymi(tekst)) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || polska(c)) w += ch;
  }
  return w;
}

bool tagwprost(const std::string& tag) {
  if (tag.empty() || tag.size() > static_cast<std::size_t>(kGram)) return false;
  for (unsigned char c : tag)
    if (!znakwprost(c)) return false;
  return true;
}

int importuj(std::FILE* in, const std::string& katalog, const Opcje& o, Raport& r) {
  r = Raport();
  Stan s;
  std::string linia;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, in) != nullptr) {
    linia += buf;
    if (linia.back() != '\n' && !std::feof(in)) continue;
    wiersz(s, linia, r);
    linia.clear();
    if (o.postep && r.wiersze % 1000000 == 0 && r.wiersze > 0) pisz("  %ld lines read\n", r.wiersze);
  }
  if (!linia.empty()) wiersz(s, linia, r);
  r.tagi = static_cast<long>(s.tagi.size());
  if (o.postep) pisz("  %ld lines read, %ld triples taken\n", r.wiersze, r.trojki);

  paradygmaty(s, r);
  const std::size_t cale = s.rekordy.size();
  kody(s);
  gramy(s);
  opisycalych(s, cale, r);
  dobierzogony(s, o.ciag);
  rekordyparadygmatow(s);
  s.formy.clear();
  s.formy.shrink_to_fit();
  std::sort(s.rekordy.begin(), s.rekordy.end());
  s.rekordy.erase(std::unique(s.rekordy.begin(), s.rekordy.end()), s.rekordy.end());
  r.rekordy = static_cast<long>(s.rekordy.size());
  long ciag = 0;
  for (std::size_t i = 0; i < s.rekordy.size(); ++i) {
    ciag = i > 0 && s.rekordy[i].key == s.rekordy[i - 1].key ? ciag + 1 : 1;
    if (ciag == 1) ++r.klucze;
    r.najdluzszy = std::max(r.najdluzszy, ciag);
  }
  if (o.postep)
    pisz("  %ld headwords, %ld description codes, %ld records (%ld whole-form), %ld keys, longest run %ld\n", r.hasla,
         r.paradygmaty, r.rekordy, r.rekordycale, r.klucze, r.najdluzszy);

  if (!zapiszbaze(s, katalog, o, r)) return 0;
  if (!zapiszlegende(s, katalog)) return 0;
  if (!slownik(s, katalog, r)) return 0;
  if (o.postep) pisz("  %ld dictionary pairs (%ld left out unreachable)\n", r.pary, r.nieosiagalne);
  return 1;
}

}  // namespace kep::imp
