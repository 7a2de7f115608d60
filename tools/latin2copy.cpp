#include "tools/latin2copy.h"

#include <cstdio>

#include "common/latin2.h"

namespace kep::narzedzia {

namespace {

bool litera(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool cyfra(unsigned char c) { return c >= '0' && c <= '9'; }
// Identifiers may hold UTF-8 letters: every byte above ASCII counts.
bool wnazwie(unsigned char c) { return litera(c) || cyfra(c) || c >= 0x80; }
int szesnastkowa(unsigned char c) {
  if (cyfra(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Kopia {
 public:
  Kopia(std::string_view src, std::string& out) : s_(src), out_(out) {}

  bool przepisz(std::string& blad) {
    out_.clear();
    out_.reserve(s_.size() + s_.size() / 8);
    while (i_ < s_.size() && blad_.empty()) krok();
    if (blad_.empty()) return true;
    blad = blad_;
    return false;
  }

 private:
  unsigned char at(std::size_t k) const { return k < s_.size() ? static_cast<unsigned char>(s_[k]) : 0; }
  void kopiuj(std::size_t od, std::size_t doo) { out_.append(s_.substr(od, doo - od)); }

  void krok() {
    const unsigned char c = at(i_);
    if (c == '/' && at(i_ + 1) == '/') {
      komentarzwiersza();
    } else if (c == '/' && at(i_ + 1) == '*') {
      const std::size_t k = s_.find("*/", i_ + 2);
      const std::size_t e = k == std::string_view::npos ? s_.size() : k + 2;
      kopiuj(i_, e);
      i_ = e;
    } else if (litera(c) || c >= 0x80) {
      nazwa();
    } else if (cyfra(c) || (c == '.' && cyfra(at(i_ + 1)))) {
      liczba();
    } else if (c == '"' || c == '\'') {
      literal(true, false);
    } else {
      out_ += static_cast<char>(c);
      ++i_;
    }
  }

  // A line comment runs to a line end that no backslash splices away.
  void komentarzwiersza() {
    std::size_t e = i_ + 2;
    while (e < s_.size() && s_[e] != '\n') {
      if (s_[e] == '\\' && (at(e + 1) == '\n' || (at(e + 1) == '\r' && at(e + 2) == '\n')))
        e += at(e + 1) == '\n' ? 2 : 3;
      else
        ++e;
    }
    kopiuj(i_, e);
    i_ = e;
  }

  // An identifier, and the literal it may prefix.
  void nazwa() {
    std::size_t e = i_;
    while (e < s_.size() && wnazwie(at(e))) ++e;
    const std::string_view n = s_.substr(i_, e - i_);
    kopiuj(i_, e);
    i_ = e;
    const unsigned char q = at(i_);
    if (q != '"' && q != '\'') return;
    const bool kodowany = n == "u8" || n == "u" || n == "U" || n == "L";
    const bool kodowanysurowy = n == "u8R" || n == "uR" || n == "UR" || n == "LR";
    if (kodowany) {
      literal(false, false);
    } else if (q == '"' && (n == "R" || kodowanysurowy)) {
      literal(n == "R", true);
    }
    // Another name before a quote: the literal that follows is ordinary
    // and is read by the next step.
  }

  // A preprocessing number, digit separators included (1'000'000).
  void liczba() {
    std::size_t e = i_ + 1;
    for (;;) {
      const unsigned char c = at(e);
      if ((c == '+' || c == '-') && (at(e - 1) == 'e' || at(e - 1) == 'E' || at(e - 1) == 'p' || at(e - 1) == 'P')) {
        ++e;
      } else if (c == '\'' && (litera(at(e + 1)) || cyfra(at(e + 1)))) {
        e += 2;
      } else if (litera(c) || cyfra(c) || c == '.') {
        ++e;
      } else {
        break;
      }
    }
    kopiuj(i_, e);
    i_ = e;
  }

  void zly(std::size_t gdzie, const std::string& co) {
    int linia = 1;
    for (std::size_t k = 0; k < gdzie && k < s_.size(); ++k)
      if (s_[k] == '\n') ++linia;
    blad_ = std::to_string(linia) + ": " + co;
  }

  void obcy(std::size_t gdzie, char32_t kod) {
    char t[64];
    std::snprintf(t, sizeof t, "character U+%04X of a literal has no ISO-8859-2 byte", static_cast<unsigned>(kod));
    zly(gdzie, t);
  }

  void osemkowo(int b) {
    char t[16];
    std::snprintf(t, sizeof t, "\\%03o", b);
    out_ += t;
  }

  // The ISO-8859-2 byte of the UTF-8 character at i_, which is consumed;
  // -1 (with blad_ set) when there is none.
  int znak() {
    const std::size_t od = i_;
    Utf8Stan st;
    char32_t kod = 0;
    for (;;) {
      const Utf8Krok k = i_ < s_.size() ? utf8bajt(st, at(i_), kod) : Utf8Krok::Ponow;
      if (k == Utf8Krok::Znak) {
        ++i_;
        break;
      }
      if (k != Utf8Krok::Dalej) {
        zly(od, "bytes that are not UTF-8 in a literal");
        return -1;
      }
      ++i_;
    }
    const int b = zunikodu(kod);
    if (b < 0) obcy(od, kod);
    return b;
  }

  // A universal character name at i_ (the backslash) of an ordinary
  // literal; false when it is not one, to be copied as it stands.
  bool ucn() {
    const unsigned char u = at(i_ + 1);
    const std::size_t cyfry = u == 'u' ? 4 : u == 'U' ? 8 : 0;
    if (cyfry == 0) return false;
    char32_t kod = 0;
    for (std::size_t k = 0; k < cyfry; ++k) {
      const int h = szesnastkowa(at(i_ + 2 + k));
      if (h < 0) return false;
      kod = (kod << 4) | static_cast<char32_t>(h);
    }
    if (kod < 0x80) return false;  // the compiler judges these
    const int b = zunikodu(kod);
    if (b < 0) {
      obcy(i_, kod);
      return true;
    }
    osemkowo(b);
    i_ += 2 + cyfry;
    return true;
  }

  // A literal beginning at the quote at i_; zwykly: an ordinary literal,
  // whose characters are converted.
  void literal(bool zwykly, bool surowy) {
    if (surowy && surowyliteral(zwykly)) return;
    const unsigned char q = at(i_);
    out_ += static_cast<char>(q);
    ++i_;
    while (i_ < s_.size() && blad_.empty()) {
      const unsigned char c = at(i_);
      if (c == q) {
        out_ += static_cast<char>(c);
        ++i_;
        return;
      }
      if (c == '\n') return;  // not closed on its line: left to the compiler
      if (c == '\\') {
        if (zwykly && ucn()) continue;
        if (zwykly && at(i_ + 1) >= 0x80) {
          zly(i_, "an escape of a character that is not ASCII in a literal");
          return;
        }
        out_ += '\\';
        ++i_;
        if (i_ < s_.size()) out_ += s_[i_++];
      } else if (c >= 0x80 && zwykly) {
        const int b = znak();
        if (b >= 0) osemkowo(b);
      } else {
        out_ += static_cast<char>(c);
        ++i_;
      }
    }
  }

  // A raw literal R"delim(...)delim" beginning at the quote at i_; false
  // when what follows the quote is not one.
  bool surowyliteral(bool zwykly) {
    const std::size_t nawias = s_.find('(', i_ + 1);
    if (nawias == std::string_view::npos || nawias - i_ - 1 > 16) return false;
    const std::string_view ogr = s_.substr(i_ + 1, nawias - i_ - 1);
    for (char c : ogr)
      if (c == ' ' || c == ')' || c == '\\' || c == '\t' || c == '\n' || c == '"') return false;
    const std::string koniec = ")" + std::string(ogr) + "\"";
    const std::size_t k = s_.find(koniec, nawias + 1);
    if (k == std::string_view::npos) return false;
    const std::size_t e = k + koniec.size();
    const std::string otworz = "\"" + std::string(ogr) + "(";
    out_ += otworz;
    i_ = nawias + 1;
    while (i_ < k && blad_.empty()) {
      if (zwykly && at(i_) >= 0x80) {
        const std::size_t od = i_;
        const int b = znak();
        if (b < 0) return true;
        if (i_ > k) {
          zly(od, "bytes that are not UTF-8 in a literal");
          return true;
        }
        out_ += koniec + " \"";
        osemkowo(b);
        out_ += "\" R" + otworz;
      } else {
        out_ += s_[i_++];
      }
    }
    out_ += koniec;
    i_ = e;
    return true;
  }

  std::string_view s_;
  std::string& out_;
  std::size_t i_ = 0;
  std::string blad_;
};

}  // namespace

bool latin2kopia(std::string_view src, std::string& out, std::string& blad) {
  Kopia k(src, out);
  return k.przepisz(blad);
}

}  // namespace kep::narzedzia
