// ISO-8859-2 (Latin-2) and Unicode: the one table of kep99 between the two,
// and UTF-8 both ways. Every text kep99 holds is Latin-2, one byte per
// character; UTF-8 is met only at the edges (a UTF-8 console, a UTF-8 text
// or output chosen by the user), where these functions convert it.
//
// The bytes 0x00 to 0x9F stand for the code points of the same number
// (ASCII and the C1 controls); the 96 bytes 0xA0 to 0xFF for the letters and
// signs of the table in latin2.cpp. Every Latin-2 byte has a code point
// below U+0300, so its UTF-8 takes one or two bytes.
//
// UTF-8 is read strictly: an overlong form, a surrogate, a code point above
// U+10FFFF, a stray continuation byte and a sequence cut short are errors.
// A malformed sequence is the longest beginning of a sequence that could
// still have been valid, or else one byte: "E2 82 41" is one error and the
// letter A, "E0 80" two errors (E0 is never followed by 80).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kep {

constexpr int kUtf8Latin2 = 2;  // the longest UTF-8 of one Latin-2 character

// The code point of Latin-2 byte c.
char32_t unikod(unsigned char c);

// The Latin-2 byte of code point u, or -1 when Latin-2 has no such character.
int zunikodu(char32_t u);

// Writes the UTF-8 of Latin-2 byte c into out (kUtf8Latin2 bytes at least);
// returns the number of bytes written, 1 or 2.
int utf8znaku(unsigned char c, char* out);

// The small letter of Latin-2 byte c: of the ASCII capitals and of every
// capital of the upper half that has one (Ą Ł Ľ Ś Š Ş Ť Ź Ž Ż lie 0x10
// below theirs, 0xC0 to 0xDE but the sign 0xD7 lie 0x20 below); any other
// byte is itself.
inline unsigned char malylatin2(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (c == 0xA1 || c == 0xA3 || c == 0xA5 || c == 0xA6 || c == 0xA9 || c == 0xAA || c == 0xAB || c == 0xAC ||
      c == 0xAE || c == 0xAF)
    return static_cast<unsigned char>(c + 0x10);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  return c;
}

// A Latin-2 text in UTF-8.
std::string doutf8(std::string_view latin2);

// What a decoding into Latin-2 had to replace.
struct Utf8Raport {
  std::size_t obce = 0;    // characters that Latin-2 cannot hold
  std::size_t bledne = 0;  // malformed UTF-8 sequences
  std::size_t pierwszy = std::string_view::npos;  // byte offset of the first of either, npos when none
};

// A UTF-8 text in Latin-2: each character Latin-2 cannot hold and each
// malformed sequence becomes one byte zamiast. When raport is given, it
// receives the counts (it is reset first).
std::string zutf8(std::string_view utf8, Utf8Raport* raport = nullptr, char zamiast = '?');

// Decoding UTF-8 one byte at a time, for input that arrives in pieces: the
// state carries a partial sequence from one byte to the next. A state left
// with brakuje > 0 at the end of the input holds one malformed sequence,
// cut short.
struct Utf8Stan {
  char32_t kod = 0;          // the bits gathered so far
  int brakuje = 0;           // continuation bytes still expected; 0 between characters
  unsigned char dolny = 0x80;  // the range the next continuation byte must lie in
  unsigned char gorny = 0xBF;
};

enum class Utf8Krok {
  Znak,   // a character is complete: its code point is in kod
  Dalej,  // the byte was taken; the character needs more bytes
  Blad,   // the byte cannot begin a character: one malformed sequence
  Ponow,  // the byte does not continue the sequence under way, which is one
          // malformed sequence; the byte was not taken: feed it again
};

// Feeds byte b to the decoder.
Utf8Krok utf8bajt(Utf8Stan& s, unsigned char b, char32_t& kod);

constexpr char32_t kBlednyUtf8 = 0xFFFFFFFF;  // the code of a malformed sequence in utf8kolejno

// Feeds the bytes of s, a piece of a UTF-8 text, to the decoder in state
// st, which carries a sequence that one piece cuts on into the next:
// f(od, koniec, kod) for each character that ends in s, in order, with the
// bytes [od, koniec) of s that it takes (od 0 for one begun in an earlier
// piece) and its code point, and for each malformed sequence with kod
// kBlednyUtf8. Returns where the sequence still under way at the end of s
// begins (s.size() when none is).
template <class F>
std::size_t utf8kawalek(Utf8Stan& st, std::string_view s, F&& f) {
  std::size_t od = 0;  // the sequence under way
  for (std::size_t i = 0; i < s.size();) {
    if (st.brakuje == 0) od = i;
    char32_t kod = 0;
    switch (utf8bajt(st, static_cast<unsigned char>(s[i]), kod)) {
      case Utf8Krok::Znak:
        ++i;
        f(od, i, kod);
        break;
      case Utf8Krok::Dalej:
        ++i;
        break;
      case Utf8Krok::Blad:
        ++i;
        f(od, i, kBlednyUtf8);
        break;
      case Utf8Krok::Ponow:
        f(od, i, kBlednyUtf8);
        break;
    }
  }
  return st.brakuje > 0 ? od : s.size();
}

// Walks a UTF-8 text: f(od, koniec, kod) for each character, in order, with
// the bytes [od, koniec) that it takes and its code point, and for each
// malformed sequence with kod kBlednyUtf8.
template <class F>
void utf8kolejno(std::string_view s, F&& f) {
  Utf8Stan st;
  const std::size_t od = utf8kawalek(st, s, f);
  if (st.brakuje > 0) f(od, s.size(), kBlednyUtf8);
}

}  // namespace kep
