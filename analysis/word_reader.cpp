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

// One character of the text; the keyboard goes through the console, which
// also acts on a terminating signal caught while waiting. A text file is
// checked for a pending signal at every character, so that a text without
// end (a device, a word, comment or note of gigabytes) cannot hold off a
// signal: it then reads as ended. The stream and the results file are the
// reading thread's alone, so a character is read and echoed without taking
// the stream's lock (which costs more than the character itself on a
// stream that converts, shell/batch_encoding.h).
int czytajz(std::FILE* f, bool kbd) {
  if (kbd) return czytajznak();
  if (sygnal != 0) {
    sprawdzsygnal();
    return EOF;
  }
  return getc_unlocked(f);
}

void echo(std::FILE* wyniki, int c) {
  if (wyniki != nullptr) fputc_unlocked(c, wyniki);
}

// The characters that end a word whatever stands before them.
bool koniecslowa(int c) { return c == EOF || c == '\n' || c == '\r' || c == '%' || c == '['; }

}  // namespace

bool pomijany(const char* notatka) { return notatka[0] != '\0' && std::strchr("/=+$", notatka[0]) != nullptr; }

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
  int czytaj(std::FILE* f, bool kbd) {
    const int c = czytajz(f, kbd);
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

}  // namespace

int gs(char* word, char* note, std::FILE* stream, Napis* napis, std::FILE* wyniki, Miejsce* miejsce) {
  word[0] = '\0';
  note[0] = '\0';
  const bool kbd = stream == klawiatura;
  bool koniec = false;  // the end of input was met
  int n = 0;            // letters stored
  bool zadlugi = false; // a 31st character came that does not end the word
  int c;
  Zbieracz zapis(napis, miejsce);

  for (;;) {
    c = zapis.czytaj(stream, kbd);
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
      if (wyniki != nullptr) std::fprintf(wyniki, "<-%c", c);
      break;
    }
    if (c != EOF && !(c == '\r' && n > 0)) echo(wyniki, c);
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
    if (wyniki != nullptr) std::fprintf(wyniki, "<-%c", c);
    // The rest of the word is passed over. A comment or a note right after
    // it is left to be read as after any word.
    for (;;) {
      c = zapis.czytaj(stream, kbd);
      if (c == EOF) {
        koniec = true;
        break;
      }
      zapis.znak(c, malalitera(c) != 0, false);
      echo(wyniki, c);
      if (c == '%') {
        std::ungetc(c, stream);
        break;
      }
      if (c == '\n' || c == '\r' || c == ' ' || c == '[') break;
    }
  }
  zapis.koniec();

  if (c == '%' && n > 0) {
    // The comment is read by the next call, which echoes the '%' again.
    if (!zadlugi) std::ungetc(c, stream);
  } else if (c == '%') {
    for (;;) {
      c = zapis.czytaj(stream, kbd);
      if (c == EOF) {
        koniec = true;
        break;
      }
      if (kbd)
        piszznak(c);
      else
        echo(wyniki, c);
      if (c == '\n' || c == '\r') break;
    }
  } else if (c == '[') {
    if (kbd) piszznak('[');
    const long otwarta = miejsce != nullptr ? miejsce->wiersz : 0;
    int m = 0;
    for (;;) {
      c = zapis.czytaj(stream, kbd);
      if (c == EOF) {
        koniec = true;
        if (miejsce != nullptr) miejsce->notatka = otwarta;
        break;
      }
      if (c == ']') break;
      if (m < kNotatka) note[m++] = static_cast<char>(c);
      echo(wyniki, c);
      if (kbd) piszznak(c);
    }
    if (wyniki != nullptr) std::fprintf(wyniki, "%c\n", ']');
    note[m] = '\0';
    if (kbd) piszznak(']');
  }
  return koniec ? -1 : 0;
}

}  // namespace kep
