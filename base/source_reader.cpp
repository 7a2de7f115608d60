#include "base/source_reader.h"

#include "common/text.h"

namespace kep {

namespace {

// The end of a logical line for the field copies: its zero byte, or the '/'
// that closes it (getline keeps a '/' only as the last character of a line).
bool koniecwersu(char c) { return c == '\0' || c == '/'; }

// Copies a field of the logical line wers from position *p into dst: at
// most limit characters, ending before any character of stops or at the end
// of the line. Returns the number of characters taken.
int pole(const char* wers, int* p, char* dst, int limit, const char* stops) {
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
void pomin(const char* wers, int* p) {
  if (*p < kWers && wers[*p] != '\0') ++*p;
}

}  // namespace

int Czytnik::getline() {
  std::FILE* const f = plik;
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
  uwaga(formatuj("Zbyt maly bufor: %d \n", Nrlinii));
  return n;
}

int Czytnik::emptyline() const { return line[0] != ';' ? 1 : 0; }

void Czytnik::copy() {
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

void Czytnik::getwers() {
  zadlugi = 0;
  k = 0;
  dluglinii = getline();
  if (dluglinii == 0 && inchar == -1) return;
  while (emptyline()) {
    dluglinii = getline();
    if (inchar == -1) break;
  }
  while (!(inchar == -1 && dluglinii == 0)) {
    copy();
    // The closing '/' is looked for in the physical line, so that a logical
    // line too long for wers is still read on to its end.
    if (dluglinii > 0 && dluglinii < kLine && line[dluglinii - 1] == '/') return;
    dluglinii = getline();
  }
}

int Czytnik::jestok() {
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

void Czytnik::werscopy() {
  int p = 1;  // past the opening ';'
  wiersz.keylen = pole(wers, &p, wiersz.key, 22, ";>");
  pomin(wers, &p);
  wiersz.desclen = pole(wers, &p, wiersz.desc, 22, ";>");
  pomin(wers, &p);
  wiersz.lemmalen = pole(wers, &p, wiersz.lemma, 21, ";>");
  pomin(wers, &p);
  if (typ1 == 0) wiersz.sublen = pole(wers, &p, wiersz.sub, 21, ">");
  wiersz.restlen = pole(wers, &p, wiersz.rest, 220, "");
}

void Czytnik::uwaga(const std::string& tekst) const {
  if (uwagi) uwagi(tekst);
}

}  // namespace kep
