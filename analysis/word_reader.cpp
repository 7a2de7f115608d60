#include "analysis/word_reader.h"

#include <cstring>

#include "common/console.h"
#include "common/sizes.h"

namespace kep {

namespace {

constexpr int kSlowo = kForma - 1;   // letters a word keeps
constexpr int kNotatka = kNawias - 1;  // characters a note keeps

// The Polish capitals of ISO-8859-2 and their small letters.
struct Para {
  unsigned char duza, mala;
};
constexpr Para kPolskie[] = {
    {0xA1, 0xB1},  // Ą ą
    {0xC6, 0xE6},  // Ć ć
    {0xCA, 0xEA},  // Ę ę
    {0xA3, 0xB3},  // Ł ł
    {0xD1, 0xF1},  // Ń ń
    {0xD3, 0xF3},  // Ó ó
    {0xA6, 0xB6},  // Ś ś
    {0xAC, 0xBC},  // Ź ź
    {0xAF, 0xBF},  // Ż ż
};

// Where a call reads and what it echoes into. A stream: the keyboard goes
// through the console, which also acts on a terminating signal caught while
// waiting. A text file is checked for a pending signal at every character,
// so that a text without end (a device, a word, comment or note of
// gigabytes) cannot hold off a signal: it then reads as ended. The stream
// and the results file are the reading thread's alone, so a character is
// read and echoed without taking the stream's lock (which costs more than
// the character itself on a stream that converts, shell/batch_encoding.h).
struct Strumien {
  std::FILE* f;
  bool kbd;
  int czytaj() {
    if (kbd) return czytajznak();
    if (sygnal != 0) {
      sprawdzsygnal();
      return EOF;
    }
    return getc_unlocked(f);
  }
  void oddaj(int c) { std::ungetc(c, f); }
};

// A text in memory: no signal to look at, as its end is near.
struct Pamiec {
  const char*& p;
  const char* koniec;
  bool kbd = false;
  int czytaj() { return p < koniec ? static_cast<unsigned char>(*p++) : EOF; }
  void oddaj(int) { --p; }  // only the character just read is given back
};

struct EchoPlik {
  std::FILE* f;
  bool jest() const { return f != nullptr; }
  void operator()(int c) const {
    if (f != nullptr) fputc_unlocked(c, f);
  }
};

struct EchoNapis {
  std::string& s;
  bool jest() const { return true; }
  void operator()(int c) const { s.push_back(static_cast<char>(c)); }
};

// The characters that end a word whatever stands before them.
bool koniecslowa(int c) { return c == EOF || c == '\n' || c == '\r' || c == '%' || c == '['; }

}  // namespace

bool pomijany(const char* notatka) { return notatka[0] != '\0' && std::strchr("/=+$", notatka[0]) != nullptr; }

std::size_t Ciecie::szukaj(const char* p, std::size_t n, std::size_t najmniej) {
  for (std::size_t i = 0; i < n;) {
    const char c = p[i++];
    switch (stan) {
      case Stan::tekst:
        if (c == '%')
          stan = Stan::komentarz;
        else if (c == '[')
          stan = Stan::notatka;
        break;
      case Stan::komentarz:
        if (c == '\n' || c == '\r') stan = Stan::tekst;
        break;
      case Stan::notatka:
        if (c == ']') stan = Stan::tekst;
        break;
    }
    if (c != '\n') continue;
    ++wiersze;
    if (stan == Stan::tekst && i >= najmniej) return i;
  }
  return 0;
}

int malalitera(int c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 'a' && c <= 'z') return c;
  for (const Para& p : kPolskie) {
    if (c == p.duza || c == p.mala) return p.mala;
  }
  return 0;
}

namespace {

// Reads the characters of one call: gathers the word as written (every
// character read from the first letter on, cut back at the end to the last
// letter) and counts the lines.
struct Zbieracz {
  Napis* napis;
  Miejsce* miejsce;
  long przeczytane = 0;  // characters read by the call
  std::size_t dlugosc = 0;  // of napis->tekst up to its last letter

  Zbieracz(Napis* n, Miejsce* m) : napis(n), miejsce(m) {
    if (napis == nullptr) return;
    napis->tekst.clear();
    napis->od = 0;
  }
  template <class Zrodlo>
  int czytaj(Zrodlo& z) {
    const int c = z.czytaj();
    if (c != EOF) ++przeczytane;
    if (c == '\n' && miejsce != nullptr) ++miejsce->wiersz;
    return c;
  }
  // c, read as part of the word (letter says whether it is one of its letters).
  void znak(int c, bool litera, bool pierwsza) {
    if (napis == nullptr || c == EOF) return;
    if (pierwsza) napis->od = przeczytane - 1;
    napis->tekst.push_back(static_cast<char>(c));
    if (litera) dlugosc = napis->tekst.size();
  }
  void koniec() {
    if (napis != nullptr) napis->tekst.resize(dlugosc);
  }
};

// "<-" and c: where an overlong word is cut, or the '[' after a word of 30
// letters.
template <class Echo>
void ciecie(const Echo& echo, int c) {
  if (!echo.jest()) return;
  echo('<');
  echo('-');
  echo(c);
}

template <class Zrodlo, class Echo>
int czytajslowo(char* word, char* note, Zrodlo zrodlo, Napis* napis, Echo echo, Miejsce* miejsce) {
  word[0] = '\0';
  note[0] = '\0';
  const bool kbd = zrodlo.kbd;
  bool koniec = false;  // the end of input was met
  int n = 0;            // letters stored
  bool zadlugi = false; // a 31st character came that does not end the word
  int c;
  Zbieracz zapis(napis, miejsce);

  for (;;) {
    c = zapis.czytaj(zrodlo);
    if (n > 0) zapis.znak(c, malalitera(c) != 0, false);
    // A word of exactly 30 letters ends, like any other, at a character that
    // ends words; only a further character makes it overlong.
    if (n == kSlowo && !koniecslowa(c) && c != ' ') {
      zadlugi = true;
      break;
    }
    if (n == kSlowo && c == '[') {
      // Stored full like an overlong word's, the marker holds the '['; the
      // note that it opens is read as after any word.
      ciecie(echo, c);
      break;
    }
    if (c != EOF && !(c == '\r' && n > 0)) echo(c);
    if (koniecslowa(c) || (c == ' ' && n > 0)) break;
    int l = malalitera(c);
    if (l != 0) {
      if (n == 0) zapis.znak(c, true, true);
      word[n++] = static_cast<char>(l);
      if (kbd) piszznak(l);
    }
  }
  word[n] = '\0';
  if (c == EOF) koniec = true;

  if (zadlugi) {
    ciecie(echo, c);
    // The rest of the word is passed over. A comment or a note right after
    // it is left to be read as after any word.
    for (;;) {
      c = zapis.czytaj(zrodlo);
      if (c == EOF) {
        koniec = true;
        break;
      }
      zapis.znak(c, malalitera(c) != 0, false);
      echo(c);
      if (c == '%') {
        zrodlo.oddaj(c);
        break;
      }
      if (c == '\n' || c == '\r' || c == ' ' || c == '[') break;
    }
  }
  zapis.koniec();

  if (c == '%' && n > 0) {
    // The comment is read by the next call, which echoes the '%' again.
    if (!zadlugi) zrodlo.oddaj(c);
  } else if (c == '%') {
    for (;;) {
      c = zapis.czytaj(zrodlo);
      if (c == EOF) {
        koniec = true;
        break;
      }
      if (kbd)
        piszznak(c);
      else
        echo(c);
      if (c == '\n' || c == '\r') break;
    }
  } else if (c == '[') {
    if (kbd) piszznak('[');
    const long otwarta = miejsce != nullptr ? miejsce->wiersz : 0;
    int m = 0;
    for (;;) {
      c = zapis.czytaj(zrodlo);
      if (c == EOF) {
        koniec = true;
        if (miejsce != nullptr) miejsce->notatka = otwarta;
        break;
      }
      if (c == ']') break;
      if (m < kNotatka) note[m++] = static_cast<char>(c);
      echo(c);
      if (kbd) piszznak(c);
    }
    if (echo.jest()) {
      echo(']');
      echo('\n');
    }
    note[m] = '\0';
    if (kbd) piszznak(']');
  }
  return koniec ? -1 : 0;
}

}  // namespace

int gs(char* word, char* note, std::FILE* stream, Napis* napis, std::FILE* wyniki, Miejsce* miejsce) {
  return czytajslowo(word, note, Strumien{stream, stream == klawiatura}, napis, EchoPlik{wyniki}, miejsce);
}

int gs(char* word, char* note, const char*& tekst, const char* koniec, std::string& wyniki, Miejsce* miejsce) {
  return czytajslowo(word, note, Pamiec{tekst, koniec}, nullptr, EchoNapis{wyniki}, miejsce);
}

}  // namespace kep
