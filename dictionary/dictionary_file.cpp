#include "dictionary/dictionary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "common/fileops.h"
#include "common/files.h"
#include "common/index_file.h"
#include "common/sizes.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/resident_dictionary.h"

namespace kep {

namespace {


// Whole records in an open file, or -1 when its size cannot be found (or it
// is not a regular file).
long liczrekordy(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const long n = static_cast<long>(st.st_size / kSlowRekord);
  return n > INT32_MAX ? INT32_MAX : n;
}

// Reads up to n bytes at offset off of the file fd; returns the number read
// (short at the end of the file or on an error).
long czytajblok(int fd, char* buf, long n, long long off) {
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
  for (int i = 0; i < static_cast<int>(sizeof e.haslo) && e.haslo[i] != '\0' && p < kSlowRekord - 1; ++i)
    rec[p++] = e.haslo[i];
  if (p < kSlowRekord - 1) rec[p++] = ' ';
  for (int i = 0; i < static_cast<int>(sizeof e.desc) && e.desc[i] != '\0' && p < kSlowRekord - 1; ++i)
    rec[p++] = e.desc[i];
}

// The temporary file's path: the dictionary's with ".tmp" for its ".kep".
std::string sciezkatmp(const std::string& slownik) {
  if (slownik.size() >= 4 && slownik.compare(slownik.size() - 4, 4, ".kep") == 0)
    return slownik.substr(0, slownik.size() - 4) + ".tmp";
  return slownik + ".tmp";
}

// One record split as the lookup splits it: its bytes as read, and its
// headword, description and additions.
struct Trzymany {
  char surowy[kSlowRekord];
  char haslo[kSlowRekord];
  char op[kOpis];
  char dod[kSlowDodatki];
};

void podziel(const char* rec, Trzymany& t) {
  std::memcpy(t.surowy, rec, kSlowRekord);
  std::memcpy(t.haslo, rec, kSlowRekord);
  rozdziel(t.haslo, t.op, t.dod);
}

// True when a record of the open dictionary fd (n records) sorts before the
// record in front of it, as a dictionary edited by hand may: the bisection
// then misses some of its pairs. Reads the records in order, in blocks.
bool nieuporzadkowany(int fd, std::int32_t n) {
  constexpr int kBlok = 1024;
  std::vector<char> bufor(static_cast<std::size_t>(kBlok) * kSlowRekord);
  char* const blok = bufor.data();
  Trzymany t[2];
  for (std::int32_t i = 0; i < n; i += kBlok) {
    const std::int32_t ile = n - i < kBlok ? n - i : kBlok;
    const long long off = static_cast<long long>(i) * kSlowRekord;
    if (czytajblok(fd, blok, static_cast<long>(ile) * kSlowRekord, off) != static_cast<long>(ile) * kSlowRekord)
      return false;
    for (std::int32_t j = 0; j < ile; ++j) {
      const int b = (i + j) % 2;  // this record's split; the other holds the one before
      podziel(blok + static_cast<std::size_t>(j) * kSlowRekord, t[b]);
      if (i + j == 0) continue;
      const int h = stringcmp(t[1 - b].haslo, t[b].haslo);
      if (h > 0 || (h == 0 && stringcmp(t[1 - b].op, t[b].op) > 0)) return true;
    }
  }
  return false;
}

// Size in bytes of a regular file by its path; -1 when there is none.
long long rozmiar(const std::string& sciezka) {
  struct stat st;
  if (stat(sciezka.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

bool brak(const std::string& sciezka) {
  struct stat st;
  return stat(sciezka.c_str(), &st) != 0 && errno == ENOENT;
}

// True when the name is there, whatever it names.
bool istnieje(const std::string& sciezka) {
  struct stat st;
  return lstat(sciezka.c_str(), &st) == 0;
}

// The directory part of a path with its '/', empty for none.
std::string katalog(const std::string& sciezka) {
  const std::size_t u = sciezka.rfind('/');
  return u == std::string::npos ? std::string() : sciezka.substr(0, u + 1);
}

// The path that a symbolic link leads to, a relative link read from the
// link's directory; the path itself when it is no link. What the last link
// names need not exist. After 40 links the path is left as it is, and its
// opening fails as the system's does (ELOOP).
std::string cellinku(std::string sciezka) {
  for (int i = 0; i < 40; ++i) {
    struct stat st;
    if (lstat(sciezka.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char cel[PATH_MAX];
    const ssize_t n = readlink(sciezka.c_str(), cel, sizeof cel);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof cel)) break;
    const std::string t(cel, static_cast<std::size_t>(n));
    sciezka = t[0] == '/' ? t : katalog(sciezka) + t;
  }
  return sciezka;
}

int otworzzwykly(const std::string& sciezka) { return kep::otworzzwykly(sciezka.c_str()); }

Status nieotworzy(const std::string& slownik, int e) {
  return {Kod::io_error, formatuj("\nNie mogę otworzyć słownika %s\n", slownik.c_str()), e};
}

Status nieutworzy(const std::string& slownik, int e) {
  return {Kod::io_error, formatuj("\nNie mogę utworzyć słownika %s\n", slownik.c_str()), e};
}

Status nieprzeniesie(Kod kod, const std::string& z, const std::string& na, int e) {
  return {kod, formatuj("\nNie mogę przenieść słownika %s do %s\n", z.c_str(), na.c_str()), e};
}

// The dictionary is missing while its backup is there: its pairs are in the
// backup, which a new dictionary would replace at its second commit.
Status tylkokopia(const MiejsceSlownika& m) {
  return {Kod::not_found,
          formatuj("\nNie mogę otworzyć słownika %s - jest tylko jego poprzednia wersja %s: przywróć ją (kep99 "
                   "--restore-dictionary) albo usuń\n",
                   m.slownik.c_str(), m.kopia.c_str()),
          ENOENT};
}

// Under the base lock: the temporary file of a killed merge. With the
// dictionary in its place it is a merge that never reported success (the
// dictionary is moved only after the new one was written whole and made
// durable), and it is removed; without the dictionary it is the whole new
// dictionary, between the two renames of a commit, and it takes its place.
void odzyskaj(const MiejsceSlownika& m, const Zgloszenia& zgloszenia) {
  if (!zwykly(m.tmp.c_str())) return;
  std::string z;
  if (brak(m.slownik)) {
    if (!fo_przemianuj(m.tmp.c_str(), m.slownik.c_str())) return;
    fo_fsynckatalogu(m.slownik.c_str());
    z = formatuj("\nSłownik %s odtworzony z przerwanego zapisu\n", m.slownik.c_str());
  } else {
    if (!fo_usun(m.tmp.c_str())) return;
    z = formatuj("\nNiedokończony zapis słownika %s usunięty - słownik bez zmian\n", m.tmp.c_str());
  }
  if (zgloszenia) zgloszenia(z);
}

Status otworzslownik(const MiejsceSlownika& m, BlokadaBazy* blokada, const Zgloszenia& zgloszenia, int* fd) {
  *fd = otworzzwykly(m.slownik);
  if (*fd >= 0) return {};
  if (errno != ENOENT) return nieotworzy(m.slownik, errno);
  if (zwykly(m.tmp.c_str())) {
    // A writer may be making a first dictionary in it now: the lock is
    // waited for, and what is there then is put right.
    if (blokada == nullptr) return nieotworzy(m.slownik, ENOENT);
    Status s = blokada->wez(zgloszenia);
    if (!s) return s;
    odzyskaj(m, zgloszenia);
    *fd = otworzzwykly(m.slownik);
    int e = errno;
    if (*fd < 0 && e == ENOENT && zwykly(m.tmp.c_str())) {
      // Not moved (a directory that cannot be written): under the lock the
      // temporary file beside no dictionary is the whole new one.
      *fd = otworzzwykly(m.tmp);
      e = errno;
    }
    blokada->oddaj();
    return *fd >= 0 ? Status() : nieotworzy(m.slownik, e);
  }
  if (istnieje(m.kopia)) return tylkokopia(m);
  return {};
}

}  // namespace

MiejsceSlownika miejsceslownika(const std::string& slownik, const std::string& kopia) {
  MiejsceSlownika m;
  m.slownik = cellinku(slownik);
  m.tmp = sciezkatmp(m.slownik);
  m.kopia = m.slownik == slownik ? kopia : katalog(m.slownik) + kopia.substr(katalog(kopia).size());
  return m;
}

Status otworzslownik(const std::string& slownik, const std::string& kopia, BlokadaBazy* blokada,
                     const Zgloszenia& zgloszenia, int* fd) {
  return otworzslownik(miejsceslownika(slownik, kopia), blokada, zgloszenia, fd);
}

Zapis::Zapis(std::string slownik, std::string kopia, Zgloszenia zgloszenia)
    : slownik_(std::move(slownik)),
      kopia_(std::move(kopia)),
      indeks_(katalog(slownik_) + kIndeksSlownika),
      m_(miejsceslownika(slownik_, kopia_)),
      zgloszenia_(std::move(zgloszenia)),
      blokada_(plikzamka(slownik_)) {}

// The files as they are now: the dictionary's link may have been set or
// changed since the last start.
void Zapis::rozwiaz() { m_ = miejsceslownika(slownik_, kopia_); }

Zapis::~Zapis() {
  porzuc();
  zamknijzrodlo();
}

bool Zapis::zglos(const Status& s) const {
  if (!s.ok() && !s.latin2_message().empty() && zgloszenia_) zgloszenia_(s.latin2_message());
  return s.ok();
}

void Zapis::zamknijslownik() {
  if (wyszukiwanie_ != nullptr) wyszukiwanie_->zamknij();
  wczytany_ = false;
}

void Zapis::otworzdowyszukiwan() {
  if (wyszukiwanie_ == nullptr) return;
  wyszukiwanie_->zamknij();
  const int fd = otworzzwykly(m_.slownik);
  if (fd < 0) return;
  dowyszukiwan(fd);
  close(fd);
}

// The dictionary open on fd opened for lookups, with its index when that
// is the one of this very file.
void Zapis::dowyszukiwan(int fd) {
  if (wyszukiwanie_ == nullptr) return;
  const int i = otworzzwykly(indeks_);
  wyszukiwanie_->otworz(fd, i);
  if (i >= 0) close(i);
}

// Under the base lock, with the new dictionary whole and durable in the
// temporary file: its index written and fsynced under the index's
// temporary name. False, nothing left, when that cannot be done.
bool Zapis::nowyindeks() {
  const std::string t = indeks_ + kNowy;
  const int in = otworzzwykly(m_.tmp);
  Slownik s;
  bool ok = in >= 0 && s.otworz(in) && s.podpisz(in);
  if (in >= 0) close(in);
  if (!ok) return false;
  const int fd = fo_otworz(t.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ok = fd >= 0 && fo_zapisz(fd, s.indeks().dane(), s.indeks().dlugosc(), t.c_str()) && fo_fsync(fd, t.c_str());
  if (fd >= 0) close(fd);
  if (!ok && fd >= 0) fo_usun(t.c_str());
  return ok;
}

// The end of a commit whose new index nowy wrote: once the new dictionary
// is under its name (wstaw), its index under its own, the name durable
// with the dictionary's, or by itself when it lies in another directory;
// when the dictionary stayed, or the rename fails, the temporary index goes.
void Zapis::wstawindeks(bool nowy, bool wstaw) {
  if (!nowy) return;
  const std::string t = indeks_ + kNowy;
  if (!wstaw || !fo_przemianuj(t.c_str(), indeks_.c_str())) {
    fo_usun(t.c_str());
    return;
  }
  if (katalog(indeks_) != katalog(m_.slownik)) fo_fsynckatalogu(indeks_.c_str());
}

void Zapis::zamknijzrodlo() {
  if (zrodlo_ != nullptr) std::fclose(zrodlo_);
  zrodlo_ = nullptr;
}

bool Zapis::wypchnij() {
  if (n_ == 0) return true;
  const bool ok = fo_zapisz(fd_, bufor_, n_, m_.tmp.c_str()) == 1;
  n_ = 0;
  return ok;
}

bool Zapis::zapiszrekord(const char* rec) {
  if (n_ + kSlowRekord > sizeof bufor_ && !wypchnij()) return false;
  std::memcpy(bufor_ + n_, rec, kSlowRekord);
  n_ += kSlowRekord;
  return true;
}

// True when the backup is a whole dictionary: records, all of them whole.
bool Zapis::calakopia() const {
  const long long r = rozmiar(m_.kopia);
  return r > 0 && r % kSlowRekord == 0;
}

Status Zapis::uciety() const {
  return {Kod::damaged,
          formatuj("\nSłownik %s jest ucięty - cała poprzednia wersja jest w %s: przywróć ją (kep99 --restore-dictionary) "
                   "albo usuń; do tego czasu nowe hasła nie będą zapisywane\n",
                   m_.slownik.c_str(), m_.kopia.c_str())};
}

// A dictionary whose size is no whole number of records (cut short by a
// crash or a full disk of an earlier program, or by a copy) is reported:
// with a whole backup beside it, that backup is what holds its pairs.
void Zapis::sprawdzciecie(long long r) const {
  if (r < 0 || r % kSlowRekord == 0) return;
  if (calakopia())
    zglos(uciety());
  else if (zgloszenia_)
    zgloszenia_(formatuj("\nSłownik %s jest ucięty - część hasła na końcu pominięta\n", m_.slownik.c_str()));
}

// Under the base lock: the leftover of a killed merge put right.
void Zapis::odzyskaj() { kep::odzyskaj(m_, zgloszenia_); }

// Before the dictionary is opened: a temporary file beside it is dealt
// with. It may also be one that another process is writing now: it is left
// alone unless the base lock is free at once. (Without the dictionary it is
// put in place by the opening, otworzslownik, which waits for the lock.)
void Zapis::przygotuj() {
  if (!zwykly(m_.tmp.c_str()) || brak(m_.slownik) || !blokada_.sprobuj()) return;
  odzyskaj();
  blokada_.oddaj();
}

// Under the base lock: opens the commit of a new dictionary. The merge will
// read the dictionary as it is now (another process may have merged into it
// since it was opened for lookups) and write the temporary file. Ok when
// both are open; otherwise nothing changed.
Status Zapis::otworzzrodlo() {
  if (przedzapisem_) {
    przedzapisem_();
    rozwiaz();
  }
  odzyskaj();
  if (niezwykly(m_.slownik.c_str()) || niezwykly(m_.kopia.c_str()))
    return nieprzeniesie(Kod::damaged, m_.slownik, m_.kopia, 0);
  errno = 0;
  std::FILE* zrodlo = std::fopen(m_.slownik.c_str(), "rb");
  long n = 0;
  long long r = 0;
  if (zrodlo == nullptr && errno != ENOENT) return nieotworzy(m_.slownik, errno);
  // A new dictionary would take the place of the one in the temporary
  // file (not moved: the directory cannot be written) or, at the next
  // commit, of the backup.
  if (zrodlo == nullptr && zwykly(m_.tmp.c_str())) return nieotworzy(m_.slownik, ENOENT);
  if (zrodlo == nullptr && istnieje(m_.kopia)) return tylkokopia(m_);
  if (zrodlo != nullptr) {
    n = liczrekordy(fileno(zrodlo));
    struct stat st;
    const int e = fstat(fileno(zrodlo), &st) == 0 ? 0 : errno;
    r = e == 0 ? static_cast<long long>(st.st_size) : -1;
    // Counting the dictionary as empty would drop its records from the merge.
    if (n < 0 || r < 0) {
      std::fclose(zrodlo);
      return {Kod::io_error, "Cos nie tak\n", e};
    }
    // A cut dictionary never replaces a whole backup.
    if (r % kSlowRekord != 0 && calakopia()) {
      std::fclose(zrodlo);
      return uciety();
    }
  }
  const int fd = fo_otworz(m_.tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    const int e = errno;
    if (zrodlo != nullptr) std::fclose(zrodlo);
    return nieutworzy(m_.slownik, e);
  }
  zamknijzrodlo();
  zamknijslownik();
  zrodlo_ = zrodlo;
  rekordy_ = static_cast<std::int32_t>(n);
  fd_ = fd;
  n_ = 0;
  // An empty dictionary holds nothing the backup should keep instead of
  // what it holds.
  obroc_ = r > 0;
  return {};
}

Status Zapis::zacznij() {
  porzuc();
  rozwiaz();
  // The lookup dictionary stays open until the commit is ready, so that one
  // that cannot start leaves everything as it was.
  Status s = blokada_.wez(zgloszenia_);
  if (!s) return s;
  s = otworzzrodlo();
  if (!s) blokada_.oddaj();
  return s;
}

// Closes the commit's temporary file (removing it unless kept) and its
// source, and gives up the commit's take of the base lock.
void Zapis::zamknijzapis(bool usun) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  n_ = 0;
  if (usun) fo_usun(m_.tmp.c_str());
  zamknijzrodlo();
  blokada_.oddaj();
}

// The end of a commit whose temporary file holds the whole new dictionary,
// made durable: the dictionary becomes the backup (the older backup is
// replaced), the new one the dictionary, and the directory is synced. At
// every moment one of the two names holds a whole dictionary with every
// pair: the dictionary until the first rename, then the backup.
Status Zapis::zatwierdz(bool* zostaw) {
  *zostaw = false;
  const bool indeks = nowyindeks();
  const MiejsceSlownika& m = m_;
  // The temporary file's name durable before any rename, so that no file
  // system keeps a rename without the file it names.
  fo_fsynckatalogu(m.tmp.c_str());
  if (obroc_ && !fo_przemianuj(m.slownik.c_str(), m.kopia.c_str())) {
    const int e = errno;
    wstawindeks(indeks, false);
    return nieprzeniesie(Kod::io_error, m.slownik, m.kopia, e);
  }
  if (!fo_przemianuj(m.tmp.c_str(), m.slownik.c_str())) {
    const int e = errno;
    wstawindeks(indeks, false);
    // The dictionary goes back; should that fail too, the new one stays
    // for the next start to put in place.
    if (obroc_ && !fo_przemianuj(m.kopia.c_str(), m.slownik.c_str())) *zostaw = true;
    return nieprzeniesie(Kod::io_error, m.tmp, m.slownik, e);
  }
  wstawindeks(indeks, true);
  fo_fsynckatalogu(m.slownik.c_str());
  return {};
}

Status Zapis::scal() {
  if (fd_ < 0) {
    tablica_.wyczysc();
    return {Kod::invalid, ""};
  }
  bool ok = true;
  int e = 0;
  std::int32_t w = tablica_.pierwszy();
  // A new dictionary is merged like any other: its source is the dictionary
  // as the commit found it, empty or missing when nothing else made it.
  nowy_ = false;
  {
    const std::int32_t S = rekordy_ < 0 ? 0 : rekordy_;
    const int zfd = zrodlo_ != nullptr ? fileno(zrodlo_) : -1;
    if (S > 0 && zfd < 0) ok = false;
    Trzymany t;
    std::int32_t j = 1;
    auto czytaj = [&](std::int32_t n) {
      char rec[kSlowRekord];
      const long long off = static_cast<long long>(n - 1) * kSlowRekord;
      if (czytajblok(zfd, rec, kSlowRekord, off) != kSlowRekord) {
        e = errno;
        return false;
      }
      podziel(rec, t);
      return true;
    };
    auto kopiuj = [&](const char* rec) {
      if (zapiszrekord(rec)) return true;
      e = errno;
      return false;
    };
    auto zapiszwpis = [&](std::int32_t i) {
      char rec[kSlowRekord];
      kodujwpis(tablica_[i], rec);
      return kopiuj(rec);
    };
    if (ok && S > 0) ok = czytaj(1);
    // Takes the next source record after the held one was written.
    auto dalej = [&]() {
      if (ok && j < S) ok = czytaj(j + 1);
      ++j;
    };
    while (ok && j <= S && w >= 0) {
      const int h = stringcmp(t.haslo, tablica_[w].haslo);
      const int d = stringcmp(t.op, tablica_[w].desc);
      if (h == 0 && d == 0) {
        w = tablica_.nastepny(w);  // written once, from the source
      } else if (h < 0 || (h == 0 && d < 0)) {
        ok = kopiuj(t.surowy);
        dalej();
      } else {
        ok = zapiszwpis(w);
        w = tablica_.nastepny(w);
      }
    }
    while (ok && j <= S) {
      ok = kopiuj(t.surowy);
      dalej();
    }
    for (; ok && w >= 0; w = tablica_.nastepny(w)) ok = zapiszwpis(w);
  }
  // The new dictionary reaches the disk whole before any name changes.
  if (ok && !(wypchnij() && fo_fsync(fd_, m_.tmp.c_str()) == 1)) {
    ok = false;
    e = errno;
  }
  tablica_.wyczysc();
  if (!ok) {
    zamknijzapis(true);
    return {Kod::io_error,
            formatuj("\nBłąd zapisu słownika %s - nowe hasła pominięte, słownik bez zmian\n", m_.slownik.c_str()), e};
  }
  close(fd_);
  fd_ = -1;
  zamknijzrodlo();  // the source is read; the commit moves it by its name
  bool zostaw;
  Status s = zatwierdz(&zostaw);
  zamknijzapis(!s.ok() && !zostaw);
  return s;
}

Status Zapis::zapisz() {
  Status s = scal();
  zamknijslownik();
  return s;
}

void Zapis::porzuc() {
  if (fd_ >= 0) zamknijzapis(true);
}

Status Zapis::przywroc() {
  porzuc();
  Status s = blokada_.wez(zgloszenia_);
  if (!s) return s;
  rozwiaz();
  odzyskaj();
  struct Oddaj {
    BlokadaBazy& b;
    ~Oddaj() { b.oddaj(); }
  } oddaj{blokada_};
  const int in = otworzzwykly(m_.kopia.c_str());
  if (in < 0) return {Kod::not_found, formatuj("\nBrak poprzedniej wersji słownika %s\n", m_.kopia.c_str()), errno};
  std::string kopia;
  char b[65536];
  ssize_t n;
  while ((n = read(in, b, sizeof b)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) kopia.append(b, static_cast<std::size_t>(n));
  const int e = errno;
  close(in);
  if (n < 0) return nieotworzy(m_.kopia, e);
  if (kopia.empty() || kopia.size() % kSlowRekord != 0)
    return {Kod::damaged, formatuj("\nPoprzednia wersja słownika %s nie jest cała - słownik bez zmian\n", m_.kopia.c_str())};
  const int fd = fo_otworz(m_.tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  bool ok = fd >= 0 && fo_zapisz(fd, kopia.data(), kopia.size(), m_.tmp.c_str()) && fo_fsync(fd, m_.tmp.c_str());
  int blad = errno;
  if (fd >= 0) close(fd);
  const bool indeks = ok && nowyindeks();
  ok = ok && fo_przemianuj(m_.tmp.c_str(), m_.slownik.c_str());
  if (!ok) {
    blad = errno;
    fo_usun(m_.tmp.c_str());
    wstawindeks(indeks, false);
    return {Kod::io_error, formatuj("\nBłąd zapisu słownika %s - słownik bez zmian\n", m_.slownik.c_str()), blad};
  }
  wstawindeks(indeks, true);
  fo_fsynckatalogu(m_.slownik.c_str());
  if (zgloszenia_)
    zgloszenia_(formatuj("\nSłownik %s przywrócony z %s (%zu haseł)\n", m_.slownik.c_str(), m_.kopia.c_str(),
                         kopia.size() / kSlowRekord));
  return {};
}

Status Zapis::usunpusty() {
  if (!wczytany_) return {};
  const bool pusty = wczytanypusty_;
  zamknijslownik();
  if (!pusty) return {};
  Status s = blokada_.wez(zgloszenia_);
  if (!s) return s;
  // Only the very file opened, still empty: another process may have merged
  // a new dictionary into its place meanwhile.
  struct stat jest;
  if (stat(m_.slownik.c_str(), &jest) == 0 && jest.st_dev == wczytanydev_ && jest.st_ino == wczytanyino_ &&
      jest.st_size == 0)
    fo_usun(m_.slownik.c_str());
  blokada_.oddaj();
  return {};
}

// The table is full: merge it into the dictionary now, as leaving the
// analyser menu would, and reopen the new dictionary for lookups, so that
// the next pair finds an empty table and every earlier one is found in the
// file. Not ok when the rotation cannot start (the table then stays as it
// is); a merge that fails is said, its pairs lost as on leaving the menu.
Status Zapis::wczesniej() {
  Status s = zacznij();
  if (!s) return s;
  zglos(zapisz());
  otworzdowyszukiwan();
  return {};
}

Status Zapis::dodaj(const char* lemma, const char* desc) {
  TablicaRobocza::Wynik w = tablica_.dodaj(lemma, desc);
  if (w == TablicaRobocza::Wynik::pelna) {
    Status s = wczesniej();
    if (!s) return s;
    w = tablica_.dodaj(lemma, desc);
  }
  switch (w) {
    case TablicaRobocza::Wynik::jest:
    case TablicaRobocza::Wynik::dodane:
      return {};
    case TablicaRobocza::Wynik::niemiesci: {
      const int lh = static_cast<int>(dlugosc(lemma, sizeof Haslo::haslo));
      const int ld = static_cast<int>(dlugosc(desc, sizeof Haslo::desc));
      return {Kod::invalid, formatuj("\nHasło %.*s %.*s nie mieści się w słowniku - pomijam\n", lh, lemma, ld, desc)};
    }
    case TablicaRobocza::Wynik::pelna:
      break;
  }
  return {Kod::invalid, ""};
}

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

Status slowstart(Zapis& zapis) {
  zapis.rozwiaz();
  zapis.przygotuj();
  zapis.zamknijslownik();
  int fd;
  Status s = otworzslownik(zapis.m_, &zapis.blokada_, zapis.zgloszenia_, &fd);
  if (s.ok() && fd >= 0) {
    close(fd);
    if (!zapis.wsadowy_ && zapis.zgloszenia_) zapis.zgloszenia_("Jest słownik - moment ...\n");
    zapis.nowy_ = false;
    if (!zapis.calakopia()) zapis.sprawdzciecie(rozmiar(zapis.m_.slownik));
    s = zapis.zacznij();
  } else if (s.ok()) {
    // The commit at the end of the build makes the dictionary.
    if (zapis.zgloszenia_) zapis.zgloszenia_("Nowy słownik\n");
    zapis.nowy_ = true;
    s = zapis.zacznij();
  }
  zapis.tablica_.wyczysc();
  return s;
}

Status slowstart1(Zapis& zapis, bool bezzmian) {
  const Zgloszenia& z = zapis.zgloszenia_;
  zapis.rekordy_ = 0;
  zapis.rozwiaz();
  const std::string& slownik = zapis.m_.slownik;
  if (!bezzmian) zapis.przygotuj();
  zapis.zamknijslownik();
  int fd;
  Status s = otworzslownik(zapis.m_, bezzmian ? nullptr : &zapis.blokada_, z, &fd);
  if (!s) {
    // The dictionary is there, or its pairs are beside it: a later merge
    // must keep them.
    zapis.nowy_ = false;
    return s;
  }
  if (fd < 0) {
    if (z) z("Nowy słownik\n");
    zapis.nowy_ = true;
    if (bezzmian) {
      // Nothing is made beside a base that cannot be opened; what its
      // creation would meet is said all the same.
      const std::string kat = katalog(slownik);
      if (access(kat.empty() ? "." : kat.c_str(), W_OK) != 0) return nieutworzy(slownik, errno);
      return {};
    }
    // Created empty, under the base lock.
    s = zapis.blokada_.wez(z);
    if (s.code() == Kod::interrupted) return s;
    zapis.zglos(s);
    const int w = fo_otworz(slownik.c_str(), O_WRONLY | O_CREAT, 0666);
    const int e = errno;
    if (w >= 0) {
      close(w);
      fd = otworzzwykly(slownik);
    }
    if (s.ok()) zapis.blokada_.oddaj();
    if (fd < 0) return nieutworzy(slownik, w >= 0 ? errno : e);
  } else {
    zapis.nowy_ = false;
    if (!zapis.wsadowy_ && z) z("Jest słownik - moment ...\n");
    long n = liczrekordy(fd);
    if (n < 0) {
      if (z) z("Cos nie tak\n");
      n = 0;
    }
    zapis.rekordy_ = static_cast<std::int32_t>(n);
    if (z) z(formatuj("Liczba hasel = %ld\n", n));
    if (nieuporzadkowany(fd, zapis.rekordy_) && z)
      z(formatuj("\nSłownik %s nie jest uporządkowany - nie wszystkie hasła zostaną znalezione\n", slownik.c_str()));
    zapis.sprawdzciecie(rozmiar(slownik));
  }
  struct stat st;
  zapis.wczytany_ = fstat(fd, &st) == 0;
  zapis.wczytanypusty_ = zapis.wczytany_ && S_ISREG(st.st_mode) && st.st_size == 0;
  zapis.wczytanydev_ = st.st_dev;
  zapis.wczytanyino_ = st.st_ino;
  zapis.dowyszukiwan(fd);
  close(fd);
  return {};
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

}  // namespace kep
