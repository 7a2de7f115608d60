#include "base/source_reader.h"

#include "common/console.h"
#include "common/state.h"

namespace kep {

Wiersz wiersz;
char line[kLine];
int inchar;
int dluglinii;
int Nrlinii;
char wers[kWers];
int k;
int typ1;
int typs;
int zadlugi;

namespace {

// The end of a logical line for the field copies: its zero byte, or the '/'
// that closes it (getline keeps a '/' only as the last character of a line).
bool koniecwersu(char c) { return c == '\0' || c == '/'; }

// Copies a field of wers from position *p into dst: at most limit
// characters, ending before any character of stops or at the end of the
// line. Returns the number of characters taken.
int pole(int* p, char* dst, int limit, const char* stops) {
  int n = 0;
  while (n < limit && *p < kWers && !koniecwersu(wers[*p])) {
    bool stop = false;
    for (const char* s = stops; *s != '\0'; ++s) stop = stop || wers[*p] == *s;
    if (stop) break;
    dst[n++] = wers[(*p)++];
  }
  dst[n] = '\0';
  return n;
}

// Passes over the character that ended a field (its separator, or the
// character at which the limit stopped it), never over the end of the line.
void pomin(int* p) {
  if (*p < kWers && wers[*p] != '\0') ++*p;
}

}  // namespace

int getline(std::FILE* f) {
  int n = 0;
  if (f == nullptr) {
    inchar = -1;
    line[0] = '\0';
    return 0;
  }
  // Stop characters are never stored, so a line cut at 301 characters ends
  // with inchar holding its last stored character.
  while (n < kLine - 1) {
    inchar = std::getc(f);
    if (inchar == EOF || inchar == '\n' || inchar == '%' || inchar == '/') break;
    line[n++] = static_cast<char>(inchar);
  }
  bool reszta = inchar == '%' || inchar == '/';
  if (inchar == '/' && n < kLine - 1) line[n++] = '/';
  line[n] = '\0';
  if (reszta) {
    do inchar = std::getc(f);
    while (inchar != EOF && inchar != '\n');
  }
  if (inchar == '\n' || inchar == EOF) {
    ++Nrlinii;
    return n;
  }
  pisz("Zbyt maly bufor: %d \n", Nrlinii);
  return n;
}

int emptyline() { return line[0] != ';' ? 1 : 0; }

void copy() {
  if (k < 0) k = 0;
  if (k > kWers - 1) k = kWers - 1;
  for (int i = 0; i < kLine && line[i] != '\0'; ++i) {
    if (k >= kWers - 1) {
      zadlugi = 1;
      break;
    }
    wers[k++] = line[i];
  }
  wers[k] = '\0';
}

void getwers() {
  zadlugi = 0;
  k = 0;
  dluglinii = getline(Infile);
  if (dluglinii == 0 && inchar == -1) return;
  while (emptyline()) {
    dluglinii = getline(Infile);
    if (inchar == -1) break;
  }
  while (!(inchar == -1 && dluglinii == 0)) {
    copy();
    // The closing '/' is looked for in the physical line, so that a logical
    // line too long for wers is still read on to its end.
    if (dluglinii > 0 && dluglinii < kLine && line[dluglinii - 1] == '/') return;
    dluglinii = getline(Infile);
  }
}

int jestok() {
  typ1 = 1;
  typs = 0;
  if (zadlugi) return 0;
  int sredniki = 0;
  int wieksze = 0;
  int plusy = 0;
  for (int i = 0; i < kWers && wers[i] != '\0'; ++i) {
    if (wers[i] == ';')
      ++sredniki;
    else if (wers[i] == '>')
      ++wieksze;
    else if (wers[i] == '+' && sredniki == 3)
      ++plusy;
  }
  if (wers[0] != ';') return 0;
  if (plusy == 1) {
    typs = 1;
    return -1;
  }
  if (sredniki == 4) return 1;
  if (sredniki == 2 && wieksze == 3) {
    typ1 = 0;
    return 1;
  }
  return 0;
}

void werscopy() {
  int p = 1;  // past the opening ';'
  wiersz.keylen = pole(&p, wiersz.key, 22, ";>");
  pomin(&p);
  wiersz.desclen = pole(&p, wiersz.desc, 22, ";>");
  pomin(&p);
  wiersz.lemmalen = pole(&p, wiersz.lemma, 21, ";>");
  pomin(&p);
  if (typ1 == 0) wiersz.sublen = pole(&p, wiersz.sub, 21, ">");
  wiersz.restlen = pole(&p, wiersz.rest, 220, "");
}

}  // namespace kep
