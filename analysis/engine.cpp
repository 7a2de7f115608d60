#include "analysis/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "analysis/clitics.h"
#include "analysis/letter_case.h"
#include "analysis/tokens.h"
#include "base/generation.h"
#include "base/record_store.h"
#include "common/index_file.h"
#include "common/lock.h"
#include "dictionary/dictionary_file.h"

namespace kep {

namespace {

void wczytajlegende(int fd, std::unordered_map<std::string, std::string>& l) {
  if (fd < 0) return;
  std::FILE* f = fdopen(dup(fd), "r");
  if (f == nullptr) return;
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
Status otworzslownikbazy(const std::string& prefix, Slownik& slownik, int indeks) {
  const std::string nazwa = prefix + "slow98.kep";
  BlokadaBazy blokada(plikzamka(nazwa));
  int fd;
  Status st = otworzslownik(nazwa, prefix + "slownik.bak", &blokada, Zgloszenia(), &fd);
  if (!st || fd < 0) return st;
  const bool zmapowany = slownik.otworz(fd, indeks);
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
  // The files of one generation of the base, even while a build puts a
  // new one in place.
  std::vector<int> fds, bledy;
  std::vector<char> zmanifestu;
  otworzpokolenie(prefix,
                  {"baza.kep", "baza.hsh", "slow98.kep", "legenda.txt", kPlikPisowni, kIndeksBazy, kIndeksSlownika}, fds,
                  bledy, &zmanifestu);
  const int rekordy = fds[0], hfd = fds[1];
  int sfd = fds[2], lfd = fds[3], pfd = fds[4], ifd = fds[5], sifd = fds[6];
  struct Zamknij {
    int& fd;
    ~Zamknij() {
      if (fd >= 0) close(fd);
    }
  } zs{sfd}, zl{lfd}, zp{pfd}, zi{ifd}, zsi{sifd};
  if (!zeslownikiem && sfd >= 0) {
    close(sfd);
    sfd = -1;
  }
  if (rekordy < 0) {
    if (hfd >= 0) close(hfd);
    return Status(Kod::not_found, "\nBaza jest niedostępna!\n", bledy[0]);
  }
  struct stat st;
  const long nrec = fstat(rekordy, &st) == 0 ? static_cast<long>(st.st_size / kRekord) : 0;

  struct Indeks {
    std::int32_t sloty[kSloty];
  };
  const auto hash = std::make_unique<Indeks>();
  if (hfd < 0) {
    close(rekordy);
    return Status(Kod::not_found, "\nNie ma tablicy hash. Sprawdź kompletność bazy!", bledy[1]);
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
  const bool zmapowana = s->baza_.otworz(rekordy, hash->sloty, ifd);
  const int e = errno;
  close(rekordy);
  if (!zmapowana) return Status(Kod::io_error, "\nBaza jest niedostępna!\n", e);

  // The dictionary that an import made with this base, while it is being
  // put in place; otherwise the dictionary as a reader finds it.
  if (zeslownikiem && sfd >= 0 && zmanifestu[2]) {
    s->slownik_.otworz(sfd, sifd);
  } else if (zeslownikiem) {
    Status st = otworzslownikbazy(prefix, s->slownik_, sifd);
    if (!st) return st;
  }
  wczytajlegende(lfd, s->legenda_);
  if (pfd >= 0) s->pisowniauszkodzona_ = !s->pisownia_.otworz(pfd);
  s->zpisowni_ = s->pisownia_.cala() && zmanifestu[4] && zeslownikiem && sfd >= 0 && zmanifestu[2];
  out = std::move(s);
  return Status();
}

Analiza Silnik::analiza(bool sspec, bool propozycje) const {
  Analiza a(baza_, slownik_);  // no dialogue, no working table
  a.sspec = sspec ? 1 : 0;
  a.slowonly = propozycje ? 0 : 1;
  a.ustawpojemnosc(kWynikPelny);
  a.najcala = 1;
  a.zesplitem = 1;
  return a;
}

std::string_view Silnik::tag(const Interpretacja& w, std::string& zapas) const {
  const std::string_view t = tag(w.gram);
  if (!w.naj) return t;
  // The fields of the tag, ':' between them, each a value or values joined by '.'.
  zapas.clear();
  for (std::size_t p = 0; p <= t.size();) {
    std::size_t k = t.find_first_of(":.", p);
    if (k == std::string_view::npos) k = t.size();
    const std::string_view v = t.substr(p, k - p);
    zapas += v == "com" ? std::string_view("sup") : v;
    if (k < t.size()) zapas += t[k];
    p = k + 1;
  }
  return zapas;
}

void analizujslowo(Analiza& a, const char* slowo_) {
  kandydaci(a, slowo_);
  analizujkandydatow(a);
}

void analizujtoken(const Silnik& s, Analiza& a, const SlowoTekstu& t, bool zpisowni, const char* klucz,
                   const char* jak, bool ignoruj) {
  const bool sama = zpisowni && s.zpisowni() && a.sspec == 0 && a.slowonly == 1;
  if (t.rodzaj == Rodzaj::slowo && !sama) {
    analizujslowo(a, t.slowo);
    if (a.sspec == 1) odsiejklityki(s, a);
  } else {
    a.ilewyn = 0;
  }
  if (zpisowni) wedlugpisowni(s.pisownia(), a, klucz, jak, ignoruj);
}

}  // namespace kep
