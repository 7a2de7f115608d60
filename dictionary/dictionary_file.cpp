#include "dictionary/dictionary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/console.h"
#include "common/files.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/resident_dictionary.h"
#include "dictionary/working_table.h"

namespace kep {

std::FILE* slowfile;
int slowfil;
std::FILE* slowbakfile;
int slowbak;
std::int32_t slowcurrentsize;
std::int32_t nowyslow;
std::int32_t modified;
std::int32_t sizofhas;
char slowfhaslowa[kSlowRekord];
char slowopis[22];
int nowyplik;
int obrocony;
char slowdodatki[kSlowDodatki];
void (*slowsonda)(int n);

namespace {

static_assert(sizeof slowopis == kOpis);

void zamknijslow() {
  otwartyslownik().zamknij();
  if (slowfil == 1 && slowfile != nullptr) std::fclose(slowfile);
  slowfile = nullptr;
  slowfil = 0;
  nowyplik = 0;
}

void zamknijbak() {
  if (slowbak == 1 && slowbakfile != nullptr) std::fclose(slowbakfile);
  slowbakfile = nullptr;
  slowbak = 0;
}


// Whole records in an open file, or -1 when its size cannot be found (or it
// is not a regular file).
long liczrekordy(std::FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long rozmiar = std::ftell(f);
  if (rozmiar < 0) return -1;
  std::fseek(f, 0, SEEK_SET);
  const long n = rozmiar / kSlowRekord;
  return n > INT32_MAX ? INT32_MAX : n;
}

// Reads up to n bytes at offset off of the file beneath f, without its
// buffering; returns the number read (short at the end of the file or on an
// error).
long czytajblok(std::FILE* f, char* buf, long n, long long off) {
  const int fd = fileno(f);
  if (fd < 0) return 0;
  long jest = 0;
  while (jest < n) {
    const ssize_t r = pread(fd, buf + jest, n - jest, static_cast<off_t>(off + jest));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    jest += r;
  }
  return jest;
}


// The record of a working-table entry: headword, blank, description, NUL,
// zero bytes to 47. dosl admits only pairs that fit; anything longer would
// be cut here, the last byte staying NUL.
void kodujwpis(const Haslo& e, char (&rec)[kSlowRekord]) {
  std::memset(rec, 0, sizeof rec);
  int p = 0;
  for (int i = 0; i < static_cast<int>(sizeof e.lemma) && e.lemma[i] != '\0' && p < kSlowRekord - 1; ++i)
    rec[p++] = e.lemma[i];
  if (p < kSlowRekord - 1) rec[p++] = ' ';
  for (int i = 0; i < static_cast<int>(sizeof e.desc) && e.desc[i] != '\0' && p < kSlowRekord - 1; ++i)
    rec[p++] = e.desc[i];
}

int zapiszrekord(const char* rec) {
  return std::fwrite(rec, 1, kSlowRekord, slowfile) == static_cast<std::size_t>(kSlowRekord);
}

int zapiszwpis(std::int32_t e) {
  char rec[kSlowRekord];
  kodujwpis(slowtable[e], rec);
  return zapiszrekord(rec);
}

// 1 when a record of the open dictionary f (n records) sorts before the
// record in front of it, as a dictionary edited by hand may: the bisection
// then misses some of its pairs. Reads the records in order, in blocks.
int nieuporzadkowany(std::FILE* f, std::int32_t n) {
  constexpr int kBlok = 1024;
  static char blok[kBlok * kSlowRekord];
  char haslo[2][kSlowRekord];
  char op[2][kOpis];
  char dod[kSlowDodatki];
  for (std::int32_t i = 0; i < n; i += kBlok) {
    const std::int32_t ile = n - i < kBlok ? n - i : kBlok;
    const long long off = static_cast<long long>(i) * kSlowRekord;
    if (czytajblok(f, blok, static_cast<long>(ile) * kSlowRekord, off) != static_cast<long>(ile) * kSlowRekord)
      return 0;
    for (std::int32_t j = 0; j < ile; ++j) {
      const int b = (i + j) % 2;  // this record's buffers; the other holds the one before
      std::memcpy(haslo[b], blok + static_cast<std::size_t>(j) * kSlowRekord, kSlowRekord);
      rozdziel(haslo[b], op[b], dod);
      if (i + j == 0) continue;
      const int h = stringcmp(haslo[1 - b], haslo[b]);
      if (h > 0 || (h == 0 && stringcmp(op[1 - b], op[b]) > 0)) return 1;
    }
  }
  return 0;
}

// One backup record held by the merge: its bytes as read, and its headword
// and description as wczytaj splits them.
struct Trzymany {
  char surowy[kSlowRekord];
  char haslo[kSlowRekord];
  char op[kOpis];
  char dod[kSlowDodatki];
};

int czytajbak(int n, Trzymany& t) {
  const long long off = static_cast<long long>(n - 1) * kSlowRekord;
  if (czytajblok(slowbakfile, t.surowy, kSlowRekord, off) != kSlowRekord) return 0;
  std::memcpy(t.haslo, t.surowy, sizeof t.haslo);
  rozdziel(t.haslo, t.op, t.dod);
  return 1;
}

void cofnijobrot() {
  if (std::rename(gdzieslowbak, gdzieslow) != 0)
    pisz("\nNie mogę przenieść słownika %s do %s\n", gdzieslowbak, gdzieslow);
}

// After a failed merge write: the new dictionary is removed and the backup,
// when a rotation made it, becomes the dictionary again.
void odtworz() {
  pisz("\nBłąd zapisu słownika %s - nowe hasła pominięte, słownik bez zmian\n", gdzieslow);
  const int usun = nowyplik;
  zamknijslow();
  zamknijbak();
  if (usun) std::remove(gdzieslow);
  if (obrocony) cofnijobrot();
  obrocony = 0;
}

// Creates the missing dictionary empty, open for writing.
void utworz() {
  slowfile = std::fopen(gdzieslow, "w");
  if (slowfile == nullptr) {
    slowfil = 0;
    pisz("\nNie mogę utworzyć słownika %s\n", gdzieslow);
    return;
  }
  slowfil = 1;
  nowyplik = 1;
}

// Opens the dictionary for reading: 1 when open, 0 when it does not exist
// (nothing said), -1 after a message when it exists but cannot be opened.
int otworz() {
  zamknijslow();
  obrocony = 0;
  errno = 0;
  slowfile = niezwykly(gdzieslow) ? nullptr : std::fopen(gdzieslow, "rb");
  if (slowfile != nullptr) {
    slowfil = 1;
    return 1;
  }
  if (errno == ENOENT) return 0;
  pisz("\nNie mogę otworzyć słownika %s\n", gdzieslow);
  return -1;
}

}  // namespace

void rozdziel(char (&rec)[kSlowRekord], char (&op)[kOpis], char (&dod)[kSlowDodatki]) {
  op[0] = '\0';
  dod[0] = '\0';
  int i = 0;
  while (i < kSlowRekord && rec[i] != ' ' && rec[i] != '\0') ++i;
  if (i == kSlowRekord) {
    rec[kSlowRekord - 1] = '\0';
    return;
  }
  if (rec[i] == '\0') return;
  rec[i] = '\0';
  int j = i + 1;
  int n = 0;
  while (j < kSlowRekord && rec[j] != ' ' && rec[j] != '\0') {
    if (n < kOpis - 1) op[n++] = rec[j];
    ++j;
  }
  op[n] = '\0';
  if (j >= kSlowRekord || rec[j] != ' ') return;
  n = 0;
  for (++j; j < kSlowRekord && rec[j] != '\0'; ++j)
    if (n < kSlowDodatki - 1) dod[n++] = rec[j];
  dod[n] = '\0';
}

void slowstart() {
  switch (otworz()) {
    case 1:
      if (!batch) pisz("Jest słownik - moment ...\n");
      nowyslow = 0;
      if (!changeslow()) bezslow = 1;
      break;
    case 0:
      pisz("Nowy słownik\n");
      nowyslow = 1;
      utworz();
      if (slowfil != 1) bezslow = 1;
      break;
    default:
      bezslow = 1;
      break;
  }
  cleanslow();
}

void slowstart1() {
  slowcurrentsize = 0;
  switch (otworz()) {
    case 1: {
      nowyslow = 0;
      if (!batch) pisz("Jest słownik - moment ...\n");
      long n = liczrekordy(slowfile);
      if (n < 0) {
        pisz("Cos nie tak\n");
        n = 0;
      }
      slowcurrentsize = static_cast<std::int32_t>(n);
      pisz("Liczba hasel = %ld\n", n);
      if (nieuporzadkowany(slowfile, slowcurrentsize))
        pisz("\nSłownik %s nie jest uporządkowany - nie wszystkie hasła zostaną znalezione\n", gdzieslow);
      otwartyslownik().otworz(fileno(slowfile));
      break;
    }
    case 0:
      pisz("Nowy słownik\n");
      nowyslow = 1;
      utworz();
      break;
    default:
      // The dictionary is there: a later merge must keep it.
      nowyslow = 0;
      break;
  }
}

int otworzslow() {
  zamknijslow();
  nowyslow = 0;
  slowcurrentsize = 0;
  slowfile = niezwykly(gdzieslow) ? nullptr : std::fopen(gdzieslow, "rb");
  if (slowfile == nullptr) return 0;
  slowfil = 1;
  const long n = liczrekordy(slowfile);
  slowcurrentsize = static_cast<std::int32_t>(n < 0 ? 0 : n);
  otwartyslownik().otworz(fileno(slowfile));
  return 1;
}

int changeslow() {
  // The streams stay open until the new pair of files is ready, so that a
  // rotation that fails leaves everything as it was.
  if (slowfil == 1 && slowfile != nullptr) std::fflush(slowfile);
  if (niezwykly(gdzieslow) || std::rename(gdzieslow, gdzieslowbak) != 0) {
    pisz("\nNie mogę przenieść słownika %s do %s\n", gdzieslow, gdzieslowbak);
    return 0;
  }
  std::FILE* nowy = std::fopen(gdzieslow, "w");
  if (nowy == nullptr) {
    pisz("\nNie mogę utworzyć słownika %s\n", gdzieslow);
    cofnijobrot();
    return 0;
  }
  std::FILE* bak = std::fopen(gdzieslowbak, "r");
  long n = -1;
  if (bak == nullptr) {
    pisz("\nNie mogę otworzyć kopii słownika %s\n", gdzieslowbak);
  } else {
    n = liczrekordy(bak);
    // Counting the backup as empty would drop its records from the merge.
    if (n < 0) pisz("Cos nie tak\n");
  }
  if (n < 0) {
    if (bak != nullptr) std::fclose(bak);
    std::fclose(nowy);
    std::remove(gdzieslow);
    cofnijobrot();
    return 0;
  }
  zamknijbak();
  zamknijslow();
  slowfile = nowy;
  slowfil = 1;
  nowyplik = 1;
  slowbakfile = bak;
  slowbak = 1;
  obrocony = 1;
  slowcurrentsize = static_cast<std::int32_t>(n);
  return 1;
}

int mergesl() {
  if (slowfil != 1 || slowfile == nullptr || !nowyplik) {
    cleanslow();
    return 0;
  }
  int ok = 1;
  std::int32_t e = pierwszy();
  if (nowyslow == 1) {
    for (; ok && e >= 0; e = nastepny(e)) ok = zapiszwpis(e);
    nowyslow = 0;
  } else {
    const std::int32_t S = slowcurrentsize < 0 ? 0 : slowcurrentsize;
    if (S > 0 && (slowbak != 1 || slowbakfile == nullptr)) ok = 0;
    Trzymany t;
    std::int32_t j = 1;
    if (ok && S > 0) ok = czytajbak(1, t);
    // Takes the next backup record after the held one was written.
    auto dalej = [&]() {
      if (ok && j < S) ok = czytajbak(j + 1, t);
      ++j;
    };
    while (ok && j <= S && e >= 0) {
      const int h = stringcmp(t.haslo, slowtable[e].lemma);
      const int d = stringcmp(t.op, slowtable[e].desc);
      if (h == 0 && d == 0) {
        e = nastepny(e);  // written once, from the backup
      } else if (h < 0 || (h == 0 && d < 0)) {
        ok = zapiszrekord(t.surowy);
        dalej();
      } else {
        ok = zapiszwpis(e);
        e = nastepny(e);
      }
    }
    while (ok && j <= S) {
      ok = zapiszrekord(t.surowy);
      dalej();
    }
    for (; ok && e >= 0; e = nastepny(e)) ok = zapiszwpis(e);
  }
  if (ok && (std::fflush(slowfile) != 0 || std::ferror(slowfile))) ok = 0;
  cleanslow();
  if (!ok) odtworz();
  return ok;
}

int flushslow() {
  int ok = mergesl();
  if (slowfil == 1 && slowfile != nullptr) {
    const int zamkniety = std::fclose(slowfile) == 0;
    slowfile = nullptr;
    slowfil = 0;
    if (ok && !zamkniety) {
      nowyplik = 1;  // the file just closed is the half-written one
      odtworz();
      ok = 0;
    }
  }
  slowfile = nullptr;
  slowfil = 0;
  nowyplik = 0;
  return ok;
}

void wczytaj(int n) {
  if (slowsonda != nullptr) slowsonda(n);
  if (n < 1 || slowfil != 1 || slowfile == nullptr) return;
  const long long off = static_cast<long long>(n - 1) * kSlowRekord;
  if (czytajblok(slowfile, slowfhaslowa, kSlowRekord, off) <= 0) return;
  rozdziel(slowfhaslowa, slowopis, slowdodatki);
}

int czywslowniku() {
  if (modified == 1) {
    strcopy("?", slowdodatki);
    if (wtablicy(fhaslowa, opis)) return 1;
  }
  if (slowcurrentsize <= 0 || slowfil != 1 || slowfile == nullptr) return 0;

  return bisekcja(slowcurrentsize, fhaslowa, opis, [](std::int32_t n) {
    wczytaj(n);
    return HasloOpis{slowfhaslowa, slowopis};
  });
}

int kodujhaslo(const char* haslo, const char* opis, char (&rec)[kSlowRekord]) {
  std::memset(rec, 0, sizeof rec);
  const std::size_t h = std::strlen(haslo);
  const std::size_t d = std::strlen(opis);
  if (h == 0 || d == 0 || d > kOpis - 1 || h + 1 + d + 1 > static_cast<std::size_t>(kSlowRekord)) return 0;
  if (std::strchr(haslo, ' ') != nullptr || std::strchr(opis, ' ') != nullptr) return 0;
  std::memcpy(rec, haslo, h);
  rec[h] = ' ';
  std::memcpy(rec + h + 1, opis, d);
  return 1;
}

Slownik& otwartyslownik() {
  static Slownik slownik;
  return slownik;
}

}  // namespace kep
