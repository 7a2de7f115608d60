#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/console.h"
#include "common/fileops.h"
#include "common/files.h"
#include "common/lock.h"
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
int slowzajety;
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

// The new dictionary being written by an open commit: the temporary file
// beside the dictionary and the bytes not yet handed to it.
struct Zapis {
  int fd = -1;                 // -1 while no commit is open
  char sciezka[kSciezka + 4];  // prefix + "slow98.tmp"
  char bufor[1 << 16];
  std::size_t n = 0;
  int obroc = 0;               // 1: the dictionary holds records and becomes the backup at the commit
};
Zapis zapis;

// The temporary file's path: the dictionary's with ".tmp" for its ".kep".
void sciezkatmp(char (&out)[kSciezka + 4]) {
  const std::size_t n = std::strlen(gdzieslow);
  std::memcpy(out, gdzieslow, n + 1);
  if (n >= 4 && std::strcmp(gdzieslow + n - 4, ".kep") == 0)
    std::memcpy(out + n - 4, ".tmp", 5);
  else
    std::memcpy(out + n, ".tmp", 5);
}

int wypchnij() {
  if (zapis.n == 0) return 1;
  const int ok = fo_zapisz(zapis.fd, zapis.bufor, zapis.n, zapis.sciezka);
  zapis.n = 0;
  return ok;
}

int zapiszrekord(const char* rec) {
  if (zapis.n + kSlowRekord > sizeof zapis.bufor && !wypchnij()) return 0;
  std::memcpy(zapis.bufor + zapis.n, rec, kSlowRekord);
  zapis.n += kSlowRekord;
  return 1;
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

// Size in bytes of a regular file by its path; -1 when there is none.
long long rozmiar(const char* sciezka) {
  struct stat st;
  if (stat(sciezka, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

// 1 when the backup is a whole dictionary: records, all of them whole.
int calakopia() {
  const long long r = rozmiar(gdzieslowbak);
  return r > 0 && r % kSlowRekord == 0;
}

void ucietyikopia() {
  pisz("\nSłownik %s jest ucięty - cała poprzednia wersja jest w %s: przywróć ją (skopiuj na %s) albo usuń; "
       "do tego czasu nowe hasła nie będą zapisywane\n",
       gdzieslow, gdzieslowbak, gdzieslow);
}

// A dictionary whose size is no whole number of records (cut short by a
// crash or a full disk of an earlier program, or by a copy) is reported:
// with a whole backup beside it, that backup is what holds its pairs.
void sprawdzciecie(long long r) {
  if (r < 0 || r % kSlowRekord == 0) return;
  if (calakopia())
    ucietyikopia();
  else
    pisz("\nSłownik %s jest ucięty - część hasła na końcu pominięta\n", gdzieslow);
}

// Under the base lock: the temporary file of a killed merge. With the
// dictionary in its place it is a merge that never reported success (the
// dictionary is moved only after the new one was written whole and made
// durable), and it is removed; without the dictionary it is the whole new
// dictionary, between the two renames of a commit, and it takes its place.
void odzyskaj() {
  char tmp[kSciezka + 4];
  sciezkatmp(tmp);
  if (!zwykly(tmp)) return;
  struct stat st;
  if (stat(gdzieslow, &st) != 0 && errno == ENOENT) {
    if (fo_przemianuj(tmp, gdzieslow)) {
      fo_fsynckatalogu(gdzieslow);
      pisz("\nSłownik %s odtworzony z przerwanego zapisu\n", gdzieslow);
    }
    return;
  }
  if (fo_usun(tmp)) pisz("\nNiedokończony zapis słownika %s usunięty - słownik bez zmian\n", tmp);
}

// Before the dictionary is opened: a leftover of a killed merge is dealt
// with. The temporary file may also be one that another process is writing
// now: it is left alone unless the base lock is free at once, or the
// dictionary is missing (then this process waits for the lock).
void przygotuj() {
  char tmp[kSciezka + 4];
  sciezkatmp(tmp);
  if (!zwykly(tmp)) return;
  struct stat st;
  const bool brak = stat(gdzieslow, &st) != 0 && errno == ENOENT;
  if ((brak ? zablokujbaze() : sprobujbaze()) != 1) return;
  odzyskaj();
  odblokujbaze();
}

// Creates the missing dictionary empty, under the base lock, and opens it
// for lookups.
void utworz() {
  slowfil = 0;
  slowfile = nullptr;
  if (zablokujbaze() == -1) return;
  const int fd = fo_otworz(gdzieslow, O_WRONLY | O_CREAT, 0666);
  if (fd >= 0) {
    close(fd);
    slowfile = std::fopen(gdzieslow, "rb");
  }
  odblokujbaze();
  if (slowfile == nullptr) {
    pisz("\nNie mogę utworzyć słownika %s\n", gdzieslow);
    return;
  }
  slowfil = 1;
}

// Opens the dictionary for reading: 1 when open, 0 when it does not exist
// (nothing said), -1 after a message when it exists but cannot be opened.
int otworz() {
  zamknijslow();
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

// Under the base lock: opens the commit of a new dictionary. The merge will
// read the dictionary as it is now (another process may have merged into it
// since it was opened for lookups) and write the temporary file. 1 when
// both are open; 0 after a message, with nothing changed.
int zacznij() {
  odzyskaj();
  if (niezwykly(gdzieslow) || niezwykly(gdzieslowbak)) {
    pisz("\nNie mogę przenieść słownika %s do %s\n", gdzieslow, gdzieslowbak);
    return 0;
  }
  errno = 0;
  std::FILE* zrodlo = std::fopen(gdzieslow, "rb");
  long n = 0;
  long long r = 0;
  if (zrodlo == nullptr && errno != ENOENT) {
    pisz("\nNie mogę otworzyć słownika %s\n", gdzieslow);
    return 0;
  }
  if (zrodlo != nullptr) {
    n = liczrekordy(zrodlo);
    struct stat st;
    r = fstat(fileno(zrodlo), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    // Counting the dictionary as empty would drop its records from the merge.
    if (n < 0 || r < 0) {
      pisz("Cos nie tak\n");
      std::fclose(zrodlo);
      return 0;
    }
    // A cut dictionary never replaces a whole backup.
    if (r % kSlowRekord != 0 && calakopia()) {
      ucietyikopia();
      std::fclose(zrodlo);
      return 0;
    }
  }
  sciezkatmp(zapis.sciezka);
  const int fd = fo_otworz(zapis.sciezka, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    pisz("\nNie mogę utworzyć słownika %s\n", gdzieslow);
    if (zrodlo != nullptr) std::fclose(zrodlo);
    return 0;
  }
  zamknijbak();
  zamknijslow();
  slowbakfile = zrodlo;
  slowbak = zrodlo != nullptr ? 1 : 0;
  slowcurrentsize = static_cast<std::int32_t>(n);
  zapis.fd = fd;
  zapis.n = 0;
  // An empty dictionary holds nothing the backup should keep instead of
  // what it holds.
  zapis.obroc = r > 0;
  nowyplik = 1;
  return 1;
}

// Closes the commit's temporary file (removing it unless kept) and its
// source, and gives up the commit's take of the base lock.
void zamknijzapis(bool usun) {
  if (zapis.fd >= 0) close(zapis.fd);
  zapis.fd = -1;
  zapis.n = 0;
  if (usun) fo_usun(zapis.sciezka);
  zamknijbak();
  nowyplik = 0;
  odblokujbaze();
}

// The end of a commit whose temporary file holds the whole new dictionary,
// made durable: the dictionary becomes the backup (the older backup is
// replaced), the new one the dictionary, and the directory is synced. At
// every moment one of the two names holds a whole dictionary with every
// pair: the dictionary until the first rename, then the backup.
int zatwierdz(bool* zostaw) {
  *zostaw = false;
  if (zapis.obroc && !fo_przemianuj(gdzieslow, gdzieslowbak)) {
    pisz("\nNie mogę przenieść słownika %s do %s\n", gdzieslow, gdzieslowbak);
    return 0;
  }
  if (!fo_przemianuj(zapis.sciezka, gdzieslow)) {
    // The dictionary goes back; should that fail too, the new one stays
    // for the next start to put in place.
    if (zapis.obroc && !fo_przemianuj(gdzieslowbak, gdzieslow)) *zostaw = true;
    pisz("\nNie mogę przenieść słownika %s do %s\n", zapis.sciezka, gdzieslow);
    return 0;
  }
  fo_fsynckatalogu(gdzieslow);
  return 1;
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
  przygotuj();
  switch (otworz()) {
    case 1:
      if (!batch) pisz("Jest słownik - moment ...\n");
      nowyslow = 0;
      if (!calakopia()) sprawdzciecie(rozmiar(gdzieslow));
      if (!changeslow()) bezslow = 1;
      break;
    case 0:
      // The commit at the end of the build makes the dictionary.
      pisz("Nowy słownik\n");
      nowyslow = 1;
      if (!changeslow()) bezslow = 1;
      break;
    default:
      bezslow = 1;
      break;
  }
  cleanslow();
}

void slowstart1() {
  slowcurrentsize = 0;
  przygotuj();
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
      sprawdzciecie(rozmiar(gdzieslow));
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
  slowzajety = 0;
  porzucslow();
  // The lookup streams stay open until the commit is ready, so that one
  // that cannot start leaves everything as it was.
  const int z = zablokujbaze();
  if (z != 1) {
    slowzajety = z == 0;
    return 0;
  }
  if (zacznij()) return 1;
  odblokujbaze();
  return 0;
}

int mergesl() {
  if (zapis.fd < 0) {
    cleanslow();
    return 0;
  }
  int ok = 1;
  std::int32_t e = pierwszy();
  // A new dictionary is merged like any other: its source is the dictionary
  // as the commit found it, empty or missing when nothing else made it.
  nowyslow = 0;
  {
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
  // The new dictionary reaches the disk whole before any name changes.
  ok = ok && wypchnij() && fo_fsync(zapis.fd, zapis.sciezka);
  cleanslow();
  if (!ok) {
    zamknijzapis(true);
    pisz("\nBłąd zapisu słownika %s - nowe hasła pominięte, słownik bez zmian\n", gdzieslow);
    return 0;
  }
  close(zapis.fd);
  zapis.fd = -1;
  zamknijbak();  // the source is read; the commit moves it by its name
  bool zostaw;
  ok = zatwierdz(&zostaw);
  zamknijzapis(!ok && !zostaw);
  return ok;
}

int flushslow() {
  const int ok = mergesl();
  zamknijslow();
  return ok;
}

void porzucslow() {
  if (zapis.fd >= 0) zamknijzapis(true);
}

void usunpustyslow() {
  if (slowfil != 1 || slowfile == nullptr) return;
  struct stat mam;
  const bool pusty = fstat(fileno(slowfile), &mam) == 0 && S_ISREG(mam.st_mode) && mam.st_size == 0;
  zamknijslow();
  if (!pusty || zablokujbaze() != 1) return;
  // Only the very file opened, still empty: another process may have merged
  // a new dictionary into its place meanwhile.
  struct stat jest;
  if (stat(gdzieslow, &jest) == 0 && jest.st_dev == mam.st_dev && jest.st_ino == mam.st_ino && jest.st_size == 0)
    fo_usun(gdzieslow);
  odblokujbaze();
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
