// Fuzz target: the token filter (kep99 -t) over the small fixed base, the
// whole run as the command line makes it, with the text read from a file
// and standard output and the console caught in files. The first byte
// chooses the settings:
//
//   bit 0    UTF-8 (-e utf-8), else ISO-8859-2
//   bit 1    --json, else TSV
//   bit 2    proposals (-p)
//   bit 3    special endings (-s)
//   bit 4    a legend whose tags hold control bytes, quotes, backslashes,
//            Latin-2 letters, a NUL and nothing at all
//   bit 5    4 threads, else 2, for the runs of the pieces (below) and
//            the repeated text's second run
//   bit 6    --markup
//   bits 6-7 both set: the text repeated, each time with a line end, past
//            several jobs of the threads
//
// the rest is the text. After each input:
//   - every output line is what its format promises: JSON that a strict
//     reader takes (in ISO-8859-2 plain ASCII, in UTF-8 valid UTF-8), with
//     the keys of a token and of a reading in their order; or TSV of nine
//     columns whose escapes read back to one byte each, with no control
//     byte left;
//   - the other format gives the same rows, field for field;
//   - every token is, as written, the characters [start, end) of its line
//     (in UTF-8 code points, each malformed sequence one and written
//     U+FFFD), the tokens in the order of the text and none over another;
//     a sign is one character, a number digits; without markup every
//     character that is in no token is a blank;
//   - the reports on standard error are exactly those that an independent
//     reading of each UTF-8 line gives, with its line number;
//   - the repeated text on several threads gives the bytes of its run on
//     one (a short text is one job: its pieces run on several threads);
//   - the text's output is its lines' outputs (or of pieces of its lines)
//     one after the other, and so are the reports, the line numbers of both
//     counted on from each piece's first line.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/latin2.h"
#include "fuzz/fuzz_support.h"
#include "shell/token_filter.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

constexpr std::size_t kPowtorzony = 72 * 1024;  // the repeated text reaches this many bytes: three jobs
// At most this many pieces of the text for the joining: every run opens the
// base again, which is most of its time.
constexpr std::size_t kKawalki = 3;

struct Ustawienia {
  bool utf8, json, propozycje, sspec, legenda, znaczniki, powtorz;
  int watki;
};

struct Przebieg {
  std::string out, err;
};

// One whole run of kep99 -t over the text.
Przebieg filtruj(const std::string& tekst, const Ustawienia& u, bool json, int watki) {
  const std::string plik = katalog() + "tekst", wyjscie = katalog() + "wyjscie", bledy = katalog() + "bledy";
  zapisz(plik, tekst);
  std::vector<std::string> a = {"kep99", "-t", "-e", u.utf8 ? "utf-8" : "iso-8859-2", "-j", std::to_string(watki)};
  if (json) a.push_back("--json");
  if (u.propozycje) a.push_back("-p");
  if (u.sspec) a.push_back("-s");
  if (u.znaczniki) a.push_back("--markup");
  a.push_back(plik);
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::FILE* err = std::fopen(bledy.c_str(), "w");
  if (err == nullptr) blad("cannot open " + bledy);
  std::FILE* dawnyekran = ekran;
  ekran = err;
  std::fflush(stdout);
  const int dawne = dup(1);
  const int fd = open(wyjscie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (dawne < 0 || fd < 0) blad("cannot redirect standard output");
  dup2(fd, 1);
  close(fd);
  int r;
  {
    Sygnaly sygnaly;
    r = filtr(static_cast<int>(argv.size() - 1), argv.data());
  }
  std::fflush(stdout);
  dup2(dawne, 1);
  close(dawne);
  ekran = dawnyekran;
  std::fclose(err);
  if (r != 0) blad("the filter ended with " + std::to_string(r));
  return {wczytajplik(wyjscie), wczytajplik(bledy)};
}

// ---- UTF-8, read here on its own -------------------------------------------

// One character or malformed sequence of a UTF-8 text: its bytes and its
// code point, -1 when malformed. A malformed sequence is the longest
// beginning of a sequence that could still have been valid, or one byte.
struct Znak {
  std::size_t od, dl;
  long kod;
};

std::vector<Znak> znaki(std::string_view s) {
  std::vector<Znak> v;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int trzeba = 0;
    unsigned char dol = 0x80, gora = 0xBF;
    long kod = b;
    if (b < 0x80) {
      v.push_back({i, 1, b});
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      trzeba = 1, kod = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      trzeba = 2, kod = b & 0x0F;
      if (b == 0xE0) dol = 0xA0;
      if (b == 0xED) gora = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      trzeba = 3, kod = b & 0x07;
      if (b == 0xF0) dol = 0x90;
      if (b == 0xF4) gora = 0x8F;
    } else {
      v.push_back({i, 1, -1});
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int mam = 0;
    for (; mam < trzeba && j < s.size(); ++mam, ++j) {
      const unsigned char c = static_cast<unsigned char>(s[j]);
      if (c < dol || c > gora) break;
      kod = (kod << 6) | (c & 0x3F);
      dol = 0x80, gora = 0xBF;
    }
    v.push_back({i, j - i, mam == trzeba ? kod : -1});
    i = j;
  }
  return v;
}

void doutf8(std::string& out, long u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

bool poprawnyutf8(std::string_view s) {
  for (const Znak& z : znaki(s))
    if (z.kod < 0) return false;
  return true;
}

// ---- A strict JSON reader ------------------------------------------------

struct Json {
  enum Rodzaj { Obiekt, Tablica, Napis, Inny } rodzaj = Inny;
  std::string napis;  // a string's value, in UTF-8
  std::vector<std::string> klucze;  // an object's keys, in order
  std::vector<Json> elementy;       // an array's elements, or the values of the keys
};

class CzytnikJson {
 public:
  CzytnikJson(std::string_view s, bool ascii) : s_(s), ascii_(ascii) {}

  // The one value of the whole line, or a failure naming what is wrong.
  Json calosc() {
    Json j = wartosc();
    biale();
    if (i_ != s_.size()) zle("text after the value");
    return j;
  }

 private:
  [[noreturn]] void zle(const std::string& co) {
    blad("JSON line is not JSON (" + co + " at byte " + std::to_string(i_) + "): " + std::string(s_));
  }
  void biale() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }
  bool jest(char c) {
    biale();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void musi(char c) {
    if (!jest(c)) zle(std::string("expected '") + c + "'");
  }
  Json wartosc() {
    biale();
    if (i_ >= s_.size()) zle("end of line");
    Json j;
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      j.rodzaj = Json::Obiekt;
      if (jest('}')) return j;
      do {
        biale();
        if (i_ >= s_.size() || s_[i_] != '"') zle("expected a key");
        j.klucze.push_back(napis());
        musi(':');
        j.elementy.push_back(wartosc());
      } while (jest(','));
      musi('}');
    } else if (c == '[') {
      ++i_;
      j.rodzaj = Json::Tablica;
      if (jest(']')) return j;
      do {
        j.elementy.push_back(wartosc());
      } while (jest(','));
      musi(']');
    } else if (c == '"') {
      j.rodzaj = Json::Napis;
      j.napis = napis();
    } else if (s_.substr(i_, 4) == "true" || s_.substr(i_, 4) == "null") {
      i_ += 4;
    } else if (s_.substr(i_, 5) == "false") {
      i_ += 5;
    } else {
      const std::size_t od = i_;
      liczba();
      j.napis.assign(s_.substr(od, i_ - od));
    }
    return j;
  }
  void liczba() {
    auto cyfry = [&] {
      const std::size_t b = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      if (i_ == b) zle("a number without digits");
    };
    if (s_[i_] == '-') ++i_;
    if (i_ < s_.size() && s_[i_] == '0')
      ++i_;
    else
      cyfry();
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      cyfry();
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      cyfry();
    }
  }
  long hex4() {
    if (i_ + 4 > s_.size()) zle("a cut \\u escape");
    long v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) zle("a \\u escape that is not hex");
      v = v * 16 + d;
    }
    return v;
  }
  std::string napis() {
    ++i_;  // the opening quote
    std::string v;
    const std::size_t od = i_;
    for (;;) {
      if (i_ >= s_.size()) zle("a string without its end");
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') break;
      if (c < 0x20) zle("a raw control byte in a string");
      if (c >= 0x80 && ascii_) zle("a byte beyond ASCII in ISO-8859-2 output");
      if (c != '\\') {
        v += static_cast<char>(c);
        ++i_;
        continue;
      }
      if (++i_ >= s_.size()) zle("a cut escape");
      const char e = s_[i_++];
      switch (e) {
        case '"': v += '"'; break;
        case '\\': v += '\\'; break;
        case '/': v += '/'; break;
        case 'b': v += '\b'; break;
        case 'f': v += '\f'; break;
        case 'n': v += '\n'; break;
        case 'r': v += '\r'; break;
        case 't': v += '\t'; break;
        case 'u': {
          long u = hex4();
          if (u >= 0xDC00 && u <= 0xDFFF) zle("a lone low surrogate");
          if (u >= 0xD800 && u <= 0xDBFF) {
            if (s_.substr(i_, 2) != "\\u") zle("a high surrogate alone");
            i_ += 2;
            const long d = hex4();
            if (d < 0xDC00 || d > 0xDFFF) zle("a high surrogate without its low one");
            u = 0x10000 + ((u - 0xD800) << 10) + (d - 0xDC00);
          }
          doutf8(v, u);
          break;
        }
        default: zle("an unknown escape");
      }
    }
    if (!poprawnyutf8(s_.substr(od, i_ - od))) zle("a string that is not UTF-8");
    ++i_;
    return v;
  }

  std::string_view s_;
  bool ascii_;
  std::size_t i_ = 0;
};

// ---- The output read back ------------------------------------------------

// One output line of a reading (the nine TSV columns), every field as its
// bytes in UTF-8.
using Wiersz = std::vector<std::string>;

// A token: as written (UTF-8), its line and characters, its first tag.
struct Token {
  std::string slowo;
  long wiersz;
  std::size_t od, doo;
  std::string tag;
};

struct Tokeny {
  std::vector<Token> tokeny;
  std::vector<Wiersz> wiersze;  // their rows, as TSV writes them
  std::size_t puste = 0;        // TSV: the empty lines
};

// A place's number: digits only, within reason.
std::size_t liczba(const std::string& s) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    blad("a place that is no number: " + s);
  return std::stoul(s);
}

// The token of the rows w (the first of them) of a line; a new one unless
// it has the place of the one before.
void dodaj(Tokeny& t, const Wiersz& w) {
  const Token k{w[0], static_cast<long>(liczba(w[6])), liczba(w[7]), liczba(w[8]), w[2]};
  if (k.wiersz < 1 || k.od >= k.doo) blad("a token at an empty place: " + w[0]);
  if (!t.tokeny.empty()) {
    const Token& p = t.tokeny.back();
    if (p.wiersz == k.wiersz && p.od == k.od && p.doo == k.doo) return;
    if (p.wiersz > k.wiersz || (p.wiersz == k.wiersz && p.doo > k.od)) blad("a token before or over the one before it: " + w[0]);
  }
  t.tokeny.push_back(k);
}

// A reading of a token the lexicon does not read: itself its lemma, no
// code, split or mark.
bool bezleksykonu(const Wiersz& w) { return w[2] == "interp" || w[2] == "dig" || w[2] == "ign"; }

std::vector<std::string_view> linie(std::string_view s) {
  std::vector<std::string_view> v;
  std::size_t b = 0;
  for (std::size_t n; (n = s.find('\n', b)) != std::string_view::npos; b = n + 1) v.push_back(s.substr(b, n - b));
  if (b != s.size()) blad("output that does not end with a line end");
  return v;
}

std::string wutf8(std::string_view s, const Ustawienia& u) { return u.utf8 ? std::string(s) : kep::doutf8(s); }

std::string pole(const Json& j, const char* klucz, std::size_t i) {
  if (j.klucze.size() <= i || j.klucze[i] != klucz || j.elementy[i].rodzaj != Json::Napis)
    blad(std::string("a JSON object without its string \"") + klucz + "\" in place");
  return j.elementy[i].napis;
}

// Checks a row of a reading (not of a skipped word).
void odczyt(const Wiersz& w, const Ustawienia& u) {
  if (bezleksykonu(w)) {
    if (w[1] != w[0] || !w[3].empty() || !w[4].empty() || !w[5].empty())
      blad("a reading of " + w[2] + " that is not its token alone: " + w[0]);
    return;
  }
  if (w[5] != "+" && w[5] != "-") blad("a reading without its mark");
  if (w[5] == "-" && !u.propozycje) blad("a proposal without -p");
}

// A number of a JSON object, under its key in place.
std::string numer(const Json& j, const char* klucz, std::size_t i) {
  if (j.klucze.size() <= i || j.klucze[i] != klucz || j.elementy[i].rodzaj != Json::Inny)
    blad(std::string("a JSON object without its number \"") + klucz + "\" in place");
  return j.elementy[i].napis;
}

Tokeny zjson(const std::string& out, const Ustawienia& u) {
  Tokeny t;
  for (std::string_view l : linie(out)) {
    const Json j = CzytnikJson(l, !u.utf8).calosc();
    if (j.rodzaj != Json::Obiekt) blad("a JSON line that is no object");
    const std::string slowo = pole(j, "word", 0);
    if (slowo.empty()) blad("a token without its word");
    std::size_t k = 1;
    std::string skip;
    if (j.klucze.size() > 1 && j.klucze[1] == "skip") {
      skip = pole(j, "skip", k++);
      if (skip.size() != 1 || std::strchr("/=+$", skip[0]) == nullptr) blad("a skip that is no note's mark: " + skip);
      if (!u.znaczniki) blad("a skipped word without --markup");
    }
    if (j.klucze.size() != k + 4 || j.klucze[k] != "interpretations" || j.elementy[k].rodzaj != Json::Tablica)
      blad("a token without its interpretations and then its place");
    const std::vector<std::string> gdzie = {numer(j, "line", k + 1), numer(j, "start", k + 2), numer(j, "end", k + 3)};
    const std::vector<Json>& in = j.elementy[k].elementy;
    if (!skip.empty() && !in.empty()) blad("a skipped word with interpretations");
    if (skip.empty() && in.empty()) blad("a token without interpretations");
    if (!skip.empty()) t.wiersze.push_back({slowo, "", "[" + skip + "]", "", "", ""});
    for (const Json& r : in) {
      if (r.rodzaj != Json::Obiekt || r.klucze.size() != 5) blad("a reading that is not five fields");
      Wiersz w = {slowo, pole(r, "lemma", 0), pole(r, "tag", 1), pole(r, "code", 2), pole(r, "split", 3),
                  pole(r, "mark", 4)};
      odczyt(w, u);
      t.wiersze.push_back(std::move(w));
    }
    for (std::size_t i = t.wiersze.size() - (in.empty() ? 1 : in.size()); i < t.wiersze.size(); ++i)
      t.wiersze[i].insert(t.wiersze[i].end(), gdzie.begin(), gdzie.end());
    dodaj(t, t.wiersze[t.wiersze.size() - (in.empty() ? 1 : in.size())]);
  }
  return t;
}

// A TSV field read back: \t \n \r \\ and \xHH, nothing else escaped and no
// control byte left.
std::string odslon(std::string_view f) {
  std::string s;
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < f.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(f[i]);
    if (c < 0x20 || c == 0x7F) blad("a raw control byte in a TSV field: " + std::string(f));
    if (c != '\\') {
      s += f[i];
      continue;
    }
    const char e = i + 1 < f.size() ? f[++i] : '\0';
    if (e == 't' || e == 'n' || e == 'r' || e == '\\') {
      s += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : '\\';
    } else if (e == 'x' && i + 2 < f.size() && hex(f[i + 1]) && hex(f[i + 2])) {
      const int b = std::stoi(std::string(f.substr(i + 1, 2)), nullptr, 16);
      if (!(b < 0x20 || b == 0x7F) || b == '\t' || b == '\n' || b == '\r')
        blad("a \\x escape of a byte that has another form: " + std::string(f));
      s += static_cast<char>(b);
      i += 2;
    } else {
      blad("an unknown escape in a TSV field: " + std::string(f));
    }
  }
  return s;
}

Tokeny ztsv(const std::string& out, const Ustawienia& u) {
  Tokeny t;
  bool pustapo = true;  // the line before was empty (or there was none)
  bool nowy = true;     // the next row begins a token
  for (std::string_view l : linie(out)) {
    if (l.empty()) {
      if (pustapo) blad("an empty TSV line that follows no words");
      ++t.puste;
      pustapo = nowy = true;
      continue;
    }
    pustapo = false;
    Wiersz w(1);
    for (char c : l) {
      if (c == '\t')
        w.emplace_back();
      else
        w.back() += c;
    }
    if (w.size() != 9) blad("a TSV line of " + std::to_string(w.size()) + " columns: " + std::string(l));
    for (std::string& f : w) {
      f = odslon(f);
      if (u.utf8 && !poprawnyutf8(f)) blad("a TSV field that is not UTF-8");
      f = wutf8(f, u);
    }
    if (w[0].empty()) blad("a TSV line without its word");
    if (w[1].empty() && w[2].size() == 3 && w[2][0] == '[' && w[2][2] == ']') {
      if (!u.znaczniki) blad("a skipped word without --markup");
    } else {
      odczyt(w, u);
    }
    // A token's rows share its place.
    dodaj(t, w);
    nowy = false;
    t.wiersze.push_back(std::move(w));
  }
  if (!t.wiersze.empty() && !pustapo) blad("TSV output that does not end with an empty line");
  return t;
}

// ---- The text read here --------------------------------------------------

// The lines of a text as the filter cuts them (at line ends; the fuzzed
// texts hold no line as long as the limit), each with its line end.
std::vector<std::string> wiersze(const std::string& tekst) {
  std::vector<std::string> v;
  std::size_t b = 0;
  for (std::size_t n; (n = tekst.find('\n', b)) != std::string::npos; b = n + 1) v.push_back(tekst.substr(b, n + 1 - b));
  if (b < tekst.size()) v.push_back(tekst.substr(b));
  return v;
}

// The characters of a line as the tokens count them, each in UTF-8 as a
// token writes it (a malformed sequence as U+FFFD), with its code point.
std::vector<std::pair<std::string, long>> znakiwiersza(const std::string& linia, const Ustawienia& u) {
  std::vector<std::pair<std::string, long>> v;
  if (!u.utf8) {
    for (char c : linia) v.emplace_back(kep::doutf8(std::string_view(&c, 1)), static_cast<long>(unikod(static_cast<unsigned char>(c))));
    return v;
  }
  for (const Znak& z : znaki(linia)) v.emplace_back(z.kod < 0 ? std::string("\xEF\xBF\xBD") : linia.substr(z.od, z.dl), z.kod);
  return v;
}

// The blanks that part tokens.
bool odstep(long c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Every token is its characters of its line (of ws, the first of which is
// line od + 1 of the text), and without markup every other character is a
// blank.
void miejsca(const Tokeny& t, const std::vector<std::string>& ws, std::size_t od, const Ustawienia& u,
             const std::string& jak) {
  std::vector<std::vector<bool>> w(ws.size());
  std::vector<std::vector<std::pair<std::string, long>>> z(ws.size());
  for (std::size_t i = 0; i < ws.size(); ++i) {
    z[i] = znakiwiersza(ws[i], u);
    w[i].assign(z[i].size(), false);
  }
  for (const Token& k : t.tokeny) {
    const std::size_t n = static_cast<std::size_t>(k.wiersz) - 1 - od;
    if (static_cast<std::size_t>(k.wiersz) <= od || n >= ws.size() || k.doo > z[n].size())
      blad("the token \"" + k.slowo + "\" is placed beyond its text" + jak);
    std::string tam;
    bool cyfry = true;
    for (std::size_t i = k.od; i < k.doo; ++i) {
      tam += z[n][i].first;
      w[n][i] = true;
      const long c = z[n][i].second;
      cyfry = cyfry && ((c >= '0' && c <= '9') || ((c == '.' || c == ',') && i > k.od && i + 1 < k.doo));
    }
    if (tam != k.slowo) blad("the token \"" + k.slowo + "\" is not its place's \"" + tam + "\"" + jak);
    if (k.tag == "interp" && k.doo != k.od + 1) blad("a sign of several characters: " + k.slowo + jak);
    if (k.tag == "dig" && !cyfry) blad("a number that is not digits: " + k.slowo + jak);
  }
  if (u.znaczniki) return;
  for (std::size_t n = 0; n < ws.size(); ++n)
    for (std::size_t i = 0; i < z[n].size(); ++i)
      if (!w[n][i] && !odstep(z[n][i].second))
        blad("the character U+" + std::to_string(z[n][i].second) + " of line " + std::to_string(n + od + 1) +
             " is in no token" + jak);
}

// The reports the filter owes a UTF-8 text, one per line and kind, in order:
// (line, text after "Wiersz N: " up to the kind's own words).
struct Raport {
  long wiersz;
  bool obce;            // characters beyond ISO-8859-2, else malformed sequences
  std::string zawiera;  // the code points named, or the count
  bool operator==(const Raport&) const = default;
};

std::vector<Raport> oczekiwane(const std::vector<std::string>& ws, const Ustawienia& u) {
  std::vector<Raport> v;
  if (!u.utf8) return v;
  for (std::size_t n = 0; n < ws.size(); ++n) {
    std::size_t obce = 0, bledne = 0;
    std::string nazwy;
    for (const Znak& z : znaki(ws[n])) {
      if (z.kod < 0) {
        ++bledne;
      } else if (z.kod >= 0x80 && zunikodu(static_cast<char32_t>(z.kod)) < 0) {
        if (++obce <= 8) {
          char b[16];
          std::snprintf(b, sizeof b, " U+%04lX", z.kod);
          nazwy += b;
        }
      }
    }
    if (obce > 8) nazwy += " ...";
    const long nr = static_cast<long>(n) + 1;
    if (obce > 0) v.push_back({nr, true, nazwy});
    if (bledne > 0) v.push_back({nr, false, std::to_string(bledne)});
  }
  return v;
}

// The filter's reports read back; przesun is added to every line number.
std::vector<Raport> raporty(const std::string& err, long przesun) {
  std::vector<Raport> v;
  static const std::string kObce = ": znaki spoza ISO-8859-2:", kBledne = " zapis UTF-8: ";
  for (std::string_view l : linie(err)) {
    long nr = 0;
    int n = 0;
    const std::string s(l);
    if (std::sscanf(s.c_str(), "Wiersz %ld%n", &nr, &n) != 1 || nr < 1) blad("a report that is not of a line: " + s);
    const std::string reszta = s.substr(static_cast<std::size_t>(n));
    std::size_t k;
    if (reszta.rfind(kObce, 0) == 0)
      v.push_back({nr + przesun, true, reszta.substr(kObce.size())});
    else if ((k = reszta.find(kBledne)) != std::string::npos)
      v.push_back({nr + przesun, false, reszta.substr(k + kBledne.size())});
    else
      blad("a report of neither kind: " + s);
  }
  return v;
}

// Output of a piece whose first line is line od + 1 of the text, as the
// whole text's run numbers it (TSV: the third column from the end; JSON:
// "line").
std::string przesun(const std::string& out, long od, bool json) {
  std::string v;
  for (std::string_view l : linie(out)) {
    std::size_t p = 0, q = 0;
    if (json) {
      p = l.rfind(",\"line\":") + 8;
      q = l.find(',', p);
    } else if (!l.empty()) {
      q = l.rfind('\t', l.rfind('\t') - 1);
      p = l.rfind('\t', q - 1) + 1;
    }
    if (p == q) {
      v.append(l);
    } else {
      v.append(l.substr(0, p));
      v += std::to_string(std::stol(std::string(l.substr(p, q - p))) + od);
      v.append(l.substr(q));
    }
    v += '\n';
  }
  return v;
}

// Reports of a piece whose first line is line od + 1 of the text, as the
// whole text's run numbers them.
std::string przenumeruj(const std::string& err, long od) {
  std::string v;
  for (std::string_view l : linie(err)) {
    long nr = 0;
    int dl = 0;
    const std::string s(l);
    if (std::sscanf(s.c_str(), "Wiersz %ld%n", &nr, &dl) != 1) blad("a report that is not of a line: " + s);
    v += "Wiersz " + std::to_string(nr + od) + s.substr(static_cast<std::size_t>(dl)) + "\n";
  }
  return v;
}

std::string opisz(const Ustawienia& u) {
  return std::string(u.utf8 ? "utf-8" : "iso-8859-2") + (u.json ? " --json" : "") + (u.propozycje ? " -p" : "") +
         (u.sspec ? " -s" : "") + (u.znaczniki ? " --markup" : "") + (u.legenda ? " legend" : "");
}

// A legend over the fixed base's characteristics whose tags hold what a
// field must escape.
const char kLegenda[] =
    "g\tD.lp\tsubst:sg:gen\x01\"q\\\n"
    "g\tM.lp\tnom\x1B\x7F\xB1\xBF\x00z\n"
    "g\tN.lp\t\n"
    "g\tM.lm\t\t\n"  // two tabs: not a legend line
    "g\twar\tcond\ttak\n"
    "g\tndm\t\x1F\x80\x9F\r\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  // Ordinary literals are ISO-8859-2 bytes in every build of kep99.
  const std::string latin2 = "Kota i psa[=] widzę.%komentarz\nkotka KOTY najkota żaba[1] byłem\r\nzrobiłbym "
                             "kotażeś [+]kotaliby\n";
  const std::string t = kep::doutf8(latin2);
  static const char kKontrolne[] = "\x13ko\x00ta k\x1Bot\x7F\\a \"kot\" ko\tta\rkoty\n";
  ziarna({{"ziarno-utf8", "\x01" + t},
          {"ziarno-utf8-json", "\x03" + t},
          {"ziarno-latin2", std::string(1, '\0') + latin2},
          {"ziarno-latin2-json-p-s", "\x0e" + latin2},
          {"ziarno-legenda", "\x15" + t},
          {"ziarno-obce", "\x01ko\xE2\x80\x9Eta\xC3\x28 \xF0\x9F\x98\x80kot\xED\xA0\x80y \xE0\x80 \xC2\n\xF4\x90\x80\x80\n"},
          {"ziarno-obce-wiele",
           "\x01\xE2\x80\x9Ekot\xE2\x80\x94\xC3\x98 \xE2\x80\xA6\xE2\x82\xAC\xE2\x84\xA2psa\xE2\x80\x9C"
           "\xE2\x80\x9D\xE2\x80\xA2\n\xE2\x80\x9Ekot\xE2\x80\x94\xC3\x98 \xE2\x80\xA6\xE2\x82\xAC\xE2\x84\xA2"
           "\xE2\x80\x9C\xE2\x80\x9D\n"},
          {"ziarno-kontrolne", std::string(kKontrolne, sizeof kKontrolne - 1)},
          // Compounds, numbers, Unicode spaces, a foreign word, a note as text and as markup.
          {"ziarno-tokeny", "\x01ko-ta psa/kota 3,14 2020.\xC2\xA0x\xE2\x80\x89y \xC5\xA0koda Anna[=] -kot- 1.2,3\n"},
          {"ziarno-tokeny-markup", "\x43ko-ta psa/kota[=] 3,14 Anna[=] %kot\n"},
          {"ziarno-watki", "\xe1" + t + "kotem [/x]psa kotami\n"}});
  polozbaze();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  swiezo();
  konsolautf8 = false;
  const std::uint8_t b = data[0];
  const Ustawienia u{(b & 1) != 0,  (b & 2) != 0,           (b & 4) != 0,           (b & 8) != 0,
                     (b & 16) != 0, (b & 64) != 0, (b & 0xC0) == 0xC0, (b & 32) != 0 ? 4 : 2};
  if (u.legenda)
    zapisz(wbazie("legenda.txt"), std::string(kLegenda, sizeof kLegenda - 1));
  else
    usun(wbazie("legenda.txt"));
  std::string tekst(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (u.powtorz && !tekst.empty()) {
    const std::string raz = tekst + "\n";
    while (tekst.size() < kPowtorzony) tekst += raz;
  }
  const std::string jak = " (" + opisz(u) + ")";

  const Przebieg jeden = filtruj(tekst, u, u.json, 1);
  const Tokeny t = u.json ? zjson(jeden.out, u) : ztsv(jeden.out, u);
  const std::vector<std::string> ws = wiersze(tekst);
  if (raporty(jeden.err, 0) != oczekiwane(ws, u)) blad("reports that the lines do not owe" + jak + ":\n" + jeden.err);
  miejsca(t, ws, 0, u, jak);

  // Several threads give the bytes of one: the repeated text makes many
  // jobs for them.
  if (u.powtorz) {
    const Przebieg wiele = filtruj(tekst, u, u.json, u.watki);
    if (wiele.out != jeden.out) blad("-j " + std::to_string(u.watki) + " gives other output" + jak);
    if (wiele.err != jeden.err) blad("-j " + std::to_string(u.watki) + " gives other reports" + jak);
    return 0;
  }

  // The other format: the same rows and reports.
  const Przebieg inny = filtruj(tekst, u, !u.json, 1);
  const Tokeny ti = u.json ? ztsv(inny.out, u) : zjson(inny.out, u);
  if (ti.wiersze != t.wiersze) blad("TSV and JSON give other rows" + jak);
  if (inny.err != jeden.err) blad("TSV and JSON give other reports" + jak);

  // The text cut at line ends, each piece run on its own (one line a piece
  // when there are few) and on several threads: the pieces' outputs and
  // reports one after the other are the whole text's (their line numbers
  // counted on), and in TSV a line gives one empty line at most.
  const std::size_t kawalki = ws.size() < kKawalki ? ws.size() : kKawalki;
  std::string out, err;
  for (std::size_t k = 0, od = 0; k < kawalki; ++k) {
    const std::size_t doo = (k + 1) * ws.size() / kawalki;
    std::string kawalek;
    for (std::size_t i = od; i < doo; ++i) kawalek += ws[i];
    const Przebieg p = filtruj(kawalek, u, u.json, u.watki);
    out += przesun(p.out, static_cast<long>(od), u.json);
    err += przenumeruj(p.err, static_cast<long>(od));
    const Tokeny tk = u.json ? zjson(p.out, u) : ztsv(p.out, u);
    if (!u.json && doo == od + 1 && tk.puste > 1) blad("one line gives several empty TSV lines" + jak);
    od = doo;
  }
  if (out != jeden.out) blad("the pieces' outputs joined are not the text's" + jak);
  if (err != jeden.err) blad("the pieces' reports joined are not the text's" + jak + ":\n" + err + "--\n" + jeden.err);
  return 0;
}
