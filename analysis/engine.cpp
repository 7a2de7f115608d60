#include "analysis/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/record_store.h"
#include "common/lock.h"
#include "dictionary/dictionary_file.h"

namespace kep {

namespace {

// Opens path for reading when it names a regular file: a descriptor, or -1
// with errno set (ENOENT, or EISDIR/EINVAL for something that is no
// regular file: a named pipe there would wait for a writer).
int otworzzwykly(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

void wczytajlegende(const std::string& sciezka, std::unordered_map<std::string, std::string>& l) {
  const int fd = otworzzwykly(sciezka);
  if (fd < 0) return;
  std::FILE* f = fdopen(fd, "r");
  if (f == nullptr) {
    close(fd);
    return;
  }
  char* linia = nullptr;
  std::size_t pojemnosc = 0;
  ssize_t n;
  while ((n = getline(&linia, &pojemnosc, f)) > 0) {
    std::string_view s(linia, static_cast<std::size_t>(n));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    if (s.size() < 2 || s[0] != 'g' || s[1] != '\t') continue;
    s.remove_prefix(2);
    const std::size_t t = s.find('\t');
    if (t == std::string_view::npos || s.find('\t', t + 1) != std::string_view::npos) continue;
    l.emplace(std::string(s.substr(0, t)), std::string(s.substr(t + 1)));
  }
  std::free(linia);
  std::fclose(f);
}

// The dictionary of the base directory prefix into slownik, as a reader
// finds it (dictionary_file.h, otworzslownik): the leftover of a commit
// killed between its renames is put in place under the base lock, taken
// only for that; nothing is said on the way. Not ok when the base has a
// dictionary that cannot be read.
Status otworzslownikbazy(const std::string& prefix, Slownik& slownik) {
  const std::string nazwa = prefix + "slow98.kep";
  BlokadaBazy blokada(plikzamka(nazwa));
  int fd;
  Status st = otworzslownik(nazwa, prefix + "slownik.bak", &blokada, Zgloszenia(), &fd);
  if (!st || fd < 0) return st;
  const bool zmapowany = slownik.otworz(fd);
  const int e = errno;
  close(fd);
  if (!zmapowany) return Status(Kod::io_error, "\nNie mogę otworzyć słownika " + nazwa + "\n", e);
  return st;
}

}  // namespace

Status Silnik::otworz(const std::string& prefix, std::unique_ptr<Silnik>& out, bool zeslownikiem) {
  out.reset();
  std::unique_ptr<Silnik> s(new Silnik());
  s->prefix_ = prefix;
  const int rekordy = otworzzwykly(prefix + "baza.kep");
  if (rekordy < 0) return Status(Kod::not_found, "\nBaza jest niedostępna!\n", errno);
  struct stat st;
  const long nrec = fstat(rekordy, &st) == 0 ? static_cast<long>(st.st_size / kRekord) : 0;

  struct Indeks {
    std::int32_t sloty[kSloty];
  };
  const auto hash = std::make_unique<Indeks>();
  const int hfd = otworzzwykly(prefix + "baza.hsh");
  if (hfd < 0) {
    const int e = errno;
    close(rekordy);
    return Status(Kod::not_found, "\nNie ma tablicy hash. Sprawdź kompletność bazy!", e);
  }
  std::FILE* hf = fdopen(hfd, "r");
  if (hf == nullptr) {
    const int e = errno;
    close(hfd);
    close(rekordy);
    return Status(Kod::io_error, "\nNie ma tablicy hash. Sprawdź kompletność bazy!", e);
  }
  const bool cala = czytajhash(hf, nrec, hash->sloty) == 1;
  std::fclose(hf);
  if (!cala) {
    close(rekordy);
    // A half-read or damaged index would send the analysis to records that
    // are not there: the base counts as not openable.
    return Status(Kod::damaged, "\nTablica hash jest uszkodzona. Sprawdź kompletność bazy!");
  }
  const bool zmapowana = s->baza_.otworz(rekordy, hash->sloty);
  const int e = errno;
  close(rekordy);
  if (!zmapowana) return Status(Kod::io_error, "\nBaza jest niedostępna!\n", e);

  if (zeslownikiem) {
    Status st = otworzslownikbazy(prefix, s->slownik_);
    if (!st) return st;
  }
  wczytajlegende(prefix + "legenda.txt", s->legenda_);
  out = std::move(s);
  return Status();
}

Analiza Silnik::analiza(bool sspec, bool propozycje) const {
  Analiza a(baza_, slownik_);  // no dialogue, no working table
  a.sspec = sspec ? 1 : 0;
  a.slowonly = propozycje ? 0 : 1;
  return a;
}

void analizujslowo(Analiza& a, const char* slowo_) {
  kandydaci(a, slowo_);
  analizujkandydatow(a);
}

}  // namespace kep
