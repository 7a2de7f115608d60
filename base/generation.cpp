#include "base/generation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "common/bytes.h"
#include "common/fileops.h"
#include "common/index_file.h"
#include "common/files.h"
#include "common/text.h"

namespace kep {

namespace {

constexpr unsigned char kMagia[8] = {'K', 'E', 'P', '9', '9', 'G', 'E', 'N'};
constexpr std::size_t kGlowa = 24;
constexpr std::size_t kWpis = 32;

// The files a build or an import may replace, the names uporzadkuj looks
// for under their temporary names.
constexpr const char* kPlikiBazy[] = {"baza.kep",    "baza.hsh",     "baza.x",    "slow98.kep",
                                      "legenda.txt", "pisownia.kep", kIndeksBazy, kIndeksSlownika};

bool dobranazwa(std::string_view n) {
  return !n.empty() && n.size() < static_cast<std::size_t>(kNazwaPokolenia) && n.find('/') == std::string_view::npos &&
         n.find('\0') == std::string_view::npos;
}

// The inode of path when it names a regular file, else 0.
std::uint64_t inodezwyklego(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint64_t>(st.st_ino);
}

// The temporary files of the generations that this process is writing
// now: no start of a writer of this process (a merge during a build) takes
// them for a killed one's leftovers.
std::mutex wlasnemutex;
std::set<std::string>& wlasne() {
  static std::set<std::string> s;
  return s;
}
bool wlasny(const std::string& t) {
  std::lock_guard<std::mutex> l(wlasnemutex);
  return wlasne().count(t) > 0;
}
void zajmij(const std::string& t, bool tak) {
  std::lock_guard<std::mutex> l(wlasnemutex);
  if (tak)
    wlasne().insert(t);
  else
    wlasne().erase(t);
}

void drzemka(long ns) {
  struct timespec t = {0, ns};
  nanosleep(&t, nullptr);
}

}  // namespace

const PlikPokolenia* Pokolenie::plik(std::string_view nazwa) const {
  for (const PlikPokolenia& p : pliki)
    if (p.nazwa == nazwa) return &p;
  return nullptr;
}

std::vector<unsigned char> kodujpokolenie(const Pokolenie& p) {
  const std::size_t n = p.pliki.size();
  std::vector<unsigned char> b(kGlowa + kWpis * n + 4, 0);
  std::memcpy(b.data(), kMagia, sizeof kMagia);
  put32(b.data() + 8, 1);
  put32(b.data() + 12, static_cast<std::uint32_t>(n));
  put64(b.data() + 16, p.numer);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char* w = b.data() + kGlowa + kWpis * i;
    const std::string& nazwa = p.pliki[i].nazwa;
    std::memcpy(w, nazwa.data(), std::min(nazwa.size(), static_cast<std::size_t>(kNazwaPokolenia - 1)));
    put64(w + 16, p.pliki[i].rozmiar);
    put64(w + 24, p.pliki[i].inode);
  }
  put32(b.data() + kGlowa + kWpis * n, crc32(b.data(), kGlowa + kWpis * n));
  return b;
}

bool dekodujpokolenie(const unsigned char* b, std::size_t dl, Pokolenie& p) {
  p = {};
  if (dl < kGlowa + 4 || std::memcmp(b, kMagia, sizeof kMagia) != 0 || get32(b + 8) != 1) return false;
  const std::uint32_t n = get32(b + 12);
  if (n < 1 || n > static_cast<std::uint32_t>(kPlikowPokolenia) || dl != kGlowa + kWpis * n + 4) return false;
  if (get32(b + kGlowa + kWpis * n) != crc32(b, kGlowa + kWpis * n)) return false;
  Pokolenie w;
  w.numer = get64(b + 16);
  for (std::uint32_t i = 0; i < n; ++i) {
    const unsigned char* e = b + kGlowa + kWpis * i;
    const void* zero = std::memchr(e, 0, kNazwaPokolenia);
    if (zero == nullptr) return false;
    PlikPokolenia f;
    f.nazwa.assign(reinterpret_cast<const char*>(e), static_cast<const unsigned char*>(zero) - e);
    if (!dobranazwa(f.nazwa)) return false;
    f.rozmiar = get64(e + 16);
    f.inode = get64(e + 24);
    w.pliki.push_back(std::move(f));
  }
  p = std::move(w);
  return true;
}

Pokolenie czytajpokolenie(const std::string& prefix, std::uint64_t* inode) {
  Pokolenie p;
  if (inode != nullptr) *inode = 0;
  const int fd = otworzzwykly((prefix + kManifest).c_str());
  if (fd < 0) return p;
  unsigned char b[kGlowa + kWpis * kPlikowPokolenia + 4 + 1];
  std::size_t n = 0;
  while (n < sizeof b) {
    const ssize_t r = read(fd, b + n, sizeof b - n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    n += static_cast<std::size_t>(r);
  }
  struct stat st;
  if (inode != nullptr && fstat(fd, &st) == 0) *inode = static_cast<std::uint64_t>(st.st_ino);
  close(fd);
  dekodujpokolenie(b, n, p);
  return p;
}

void otworzpokolenie(const std::string& prefix, const std::vector<std::string>& nazwy, std::vector<int>& fds,
                     std::vector<int>& bledy, std::vector<char>* zmanifestu) {
  const std::size_t n = nazwy.size();
  fds.assign(n, -1);
  bledy.assign(n, 0);
  std::vector<char> nasze(n, 0);
  // A commit puts its files in place within a few milliseconds; a reader
  // that meets one waits for it, up to about two seconds, then takes the
  // files as they stand.
  for (int proba = 0;; ++proba) {
    std::uint64_t przed = 0;
    const Pokolenie p = czytajpokolenie(prefix, &przed);
    bool zgodne = true;
    for (std::size_t i = 0; i < n; ++i) {
      std::string sciezka = prefix + nazwy[i];
      const PlikPokolenia* f = p.plik(nazwy[i]);
      std::uint64_t oczekiwany = 0;  // the inode the file must have once open; 0: any
      nasze[i] = 0;
      if (f != nullptr) {
        const std::uint64_t wlasny = inodezwyklego(sciezka);
        if (wlasny == f->inode) {
          oczekiwany = wlasny;
          nasze[i] = 1;
        } else {
          const std::string tymczasowa = sciezka + kNowy;
          if (inodezwyklego(tymczasowa) == f->inode) {
            sciezka = tymczasowa;
            oczekiwany = f->inode;
            nasze[i] = 1;
          } else {
            oczekiwany = wlasny;  // replaced since: the file under its name, as it is now
          }
        }
      }
      fds[i] = otworzzwykly(sciezka.c_str());
      bledy[i] = fds[i] < 0 ? errno : 0;
      struct stat st;
      if (fds[i] >= 0 && oczekiwany != 0 &&
          (fstat(fds[i], &st) != 0 || static_cast<std::uint64_t>(st.st_ino) != oczekiwany))
        zgodne = false;
      // A file chosen by its inode that is gone by the time it is opened was
      // renamed meanwhile (from its temporary name to its own): look again.
      if (fds[i] < 0 && oczekiwany != 0) zgodne = false;
    }
    std::uint64_t po = 0;
    const Pokolenie teraz = czytajpokolenie(prefix, &po);
    if ((zgodne && po == przed && teraz.numer == p.numer) || proba >= 2000) {
      if (zmanifestu != nullptr) *zmanifestu = nasze;
      return;
    }
    for (int& fd : fds) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
    drzemka(1000000);
  }
}

int Podmiana::utworz(const std::string& nazwa) {
  for (Nowy& f : pliki_) {
    if (f.nazwa != nazwa) continue;
    close(f.fd);
    f.fd = -1;
  }
  const std::string t = tymczasowa(nazwa);
  const int fd = fo_otworz(t.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return -1;
  zajmij(t, true);
  bool byl = false;
  for (Nowy& f : pliki_)
    if (f.nazwa == nazwa) {
      f.fd = fd;
      byl = true;
    }
  if (!byl) pliki_.push_back({nazwa, fd});
  return fd;
}

void Podmiana::porzuc() {
  for (Nowy& f : pliki_) {
    if (f.fd >= 0) close(f.fd);
    fo_usun(tymczasowa(f.nazwa).c_str());
    zajmij(tymczasowa(f.nazwa), false);
  }
  pliki_.clear();
}

Status bezzmian(const std::string& nazwa, int blad) {
  return Status(Kod::io_error, formatuj("\nBłąd zapisu zbioru %s - baza bez zmian\n", nazwa.c_str()), blad);
}

Status Podmiana::zatwierdz() {
  Pokolenie p;
  p.numer = czytajpokolenie(prefix_).numer + 1;
  // 1: every new file durable, each name free for it.
  for (Nowy& f : pliki_) {
    const std::string t = tymczasowa(f.nazwa);
    struct stat st;
    int e = 0;
    if (f.fd < 0)
      e = EBADF;
    else if (!fo_fsync(f.fd, t.c_str()) || fstat(f.fd, &st) != 0)
      e = errno != 0 ? errno : EIO;
    else if (niezwykly(sciezka(f.nazwa).c_str()))  // a directory under its name takes no file
      e = EISDIR;
    if (e != 0) {
      const std::string nazwa = sciezka(f.nazwa);
      porzuc();
      return bezzmian(nazwa, e);
    }
    close(f.fd);
    f.fd = -1;
    p.pliki.push_back({f.nazwa, static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)});
  }
  // 2: the manifest, the commit. The names of the new files are made
  // durable before it, so that no file system can keep the commit without
  // the files it names.
  const std::vector<unsigned char> b = kodujpokolenie(p);
  const std::string m = prefix_ + kManifest, mt = m + kNowy;
  const int fd = fo_otworz(mt.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  bool ok = fd >= 0 && fo_zapisz(fd, b.data(), b.size(), mt.c_str()) && fo_fsync(fd, mt.c_str()) &&
            fo_fsynckatalogu(mt.c_str());
  int e = errno;
  if (fd >= 0) close(fd);
  ok = ok && fo_przemianuj(mt.c_str(), m.c_str());
  if (!ok) e = errno;
  if (!ok) {
    fo_usun(mt.c_str());
    const std::string pierwszy = pliki_.empty() ? m : sciezka(pliki_.front().nazwa);
    porzuc();
    return bezzmian(pierwszy, e);
  }
  // Readers now take the new files under either name; the renames below
  // only tidy up, and a failed one is finished by the next writer.
  std::vector<Nowy> pliki;
  pliki.swap(pliki_);
  for (const Nowy& f : pliki) zajmij(tymczasowa(f.nazwa), false);
  bool katalog = fo_fsynckatalogu(m.c_str());
  // 3: every file under its own name.
  for (const Nowy& f : pliki) {
    if (!fo_przemianuj(tymczasowa(f.nazwa).c_str(), sciezka(f.nazwa).c_str())) {
      e = errno;
      return Status(Kod::io_error,
                    formatuj("\nNie mogę przenieść %s na %s - baza zostanie dokończona przy następnym zapisie\n",
                             tymczasowa(f.nazwa).c_str(), sciezka(f.nazwa).c_str()),
                    e);
    }
  }
  katalog = fo_fsynckatalogu(m.c_str()) && katalog;
  if (!katalog) return Status(Kod::io_error, formatuj("\nBłąd zapisu katalogu bazy %s\n", prefix_.c_str()), errno);
  return {};
}

bool pozostalosci(const std::string& prefix) {
  for (const char* nazwa : kPlikiBazy)
    if (inodezwyklego(prefix + nazwa + kNowy) != 0) return true;
  return inodezwyklego(prefix + kManifest + kNowy) != 0 || inodezwyklego(prefix + "baza.tmp") != 0;
}

void uporzadkuj(const std::string& prefix, const Zgloszenia& zgloszenia) {
  const Pokolenie p = czytajpokolenie(prefix);
  bool dokonczone = false, usuniete = false;
  for (const char* nazwa : kPlikiBazy) {
    const std::string t = prefix + nazwa + kNowy;
    const std::uint64_t ino = inodezwyklego(t);
    if (ino == 0 || wlasny(t)) continue;
    const PlikPokolenia* f = p.plik(nazwa);
    if (f != nullptr && f->inode == ino) {
      dokonczone = fo_przemianuj(t.c_str(), (prefix + nazwa).c_str()) || dokonczone;
    } else {
      usuniete = fo_usun(t.c_str()) || usuniete;
    }
  }
  // The manifest of a commit that never came, and the one temporary name of
  // the record file that builds used before there were manifests.
  for (const std::string& t : {prefix + kManifest + kNowy, prefix + "baza.tmp"})
    if (inodezwyklego(t) != 0) usuniete = fo_usun(t.c_str()) || usuniete;
  if (dokonczone || usuniete) fo_fsynckatalogu((prefix + kManifest).c_str());
  const char* kat = prefix.empty() ? "." : prefix.c_str();
  if (dokonczone && zgloszenia) zgloszenia(formatuj("\nBaza %s dokończona po przerwanym zapisie\n", kat));
  if (usuniete && zgloszenia)
    zgloszenia(formatuj("\nNiedokończony zapis bazy %s usunięty - baza bez zmian\n", kat));
}

}  // namespace kep
