#include "common/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/console.h"
#include "common/fileops.h"
#include "common/sizes.h"
#include "common/text.h"

namespace kep {

int czekaniezamka = 120;

namespace {

constexpr char kPlikZamka[] = "baza.lck";
constexpr char kSlownik[] = "slow98.kep";

long long teraz() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for the exclusive lock of fd; rodzaj and nazwa make the messages
// ("Katalog BAZA/", "Zbiór wyniki.kep"). Without zgloszenia only a lock
// that is free at once is taken (busy, with no message, otherwise); with
// ponownie too, but giving up is said: a wait for this holder was given up
// before.
Status czekaj(int fd, const char* rodzaj, const char* nazwa, const Zgloszenia* zgloszenia, bool ponownie = false) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
  if (errno != EWOULDBLOCK && errno != EINTR) return {};  // no locking here: go on as without a lock file
  if (zgloszenia == nullptr) return {Kod::busy, ""};
  if (ponownie)
    return {Kod::busy, formatuj("\n%s %s nadal zajęty przez inny proces - nie czekam ponownie\n", rodzaj, nazwa)};
  if (*zgloszenia) (*zgloszenia)(formatuj("\n%s %s jest zajęty przez inny proces - czekam ...\n", rodzaj, nazwa));
  const long long koniec = teraz() + static_cast<long long>(czekaniezamka) * 1000;
  for (;;) {
    if (sygnal != 0) return {Kod::interrupted, ""};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno != EWOULDBLOCK && errno != EINTR) return {};
    if (teraz() >= koniec) break;
    usleep(20000);
  }
  return {Kod::busy, formatuj("\n%s %s nadal zajęty po %d s - rezygnuję\n", rodzaj, nazwa, czekaniezamka)};
}

}  // namespace

std::string plikzamka(const std::string& slownik) {
  const std::size_t s = sizeof kSlownik - 1;
  std::size_t p;
  if (slownik.size() >= s && slownik.compare(slownik.size() - s, s, kSlownik) == 0) {
    p = slownik.size() - s;
  } else {
    const std::size_t u = slownik.rfind('/');
    p = u == std::string::npos ? 0 : u + 1;
  }
  return slownik.substr(0, p) + kPlikZamka;
}

namespace {

// The directory as the messages name it: the lock file's prefix, "." when
// there is none.
std::string katalogzamka(const std::string& plik) {
  const std::size_t n = sizeof kPlikZamka - 1;
  const std::size_t p = plik.size() >= n ? plik.size() - n : 0;
  return p > 0 ? plik.substr(0, p) : std::string(1, '.');
}

}  // namespace

BlokadaBazy::BlokadaBazy(std::string plik) : plik_(std::move(plik)), katalog_(katalogzamka(plik_)) {}

Status BlokadaBazy::bierz(const Zgloszenia* zgloszenia) {
  if (ile_ > 0) {
    ++ile_;
    return {};
  }
  int fd = fo_otworz(plik_.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0) fd = fo_otworz(plik_.c_str(), O_RDONLY);
  if (fd >= 0) {
    Status s = czekaj(fd, "Katalog", katalog_.c_str(), zgloszenia, zrezygnowal_);
    if (!s) {
      close(fd);
      if (s.code() == Kod::busy && zgloszenia != nullptr) zrezygnowal_ = true;
      return s;
    }
  }
  zrezygnowal_ = false;
  fd_ = fd;
  ile_ = 1;
  return {};
}

Status BlokadaBazy::wez(const Zgloszenia& zgloszenia) { return bierz(&zgloszenia); }

bool BlokadaBazy::sprobuj() { return bierz(nullptr).ok(); }

void BlokadaBazy::oddaj() {
  if (ile_ <= 0) return;
  if (--ile_ > 0) return;
  zwolnij();
}

void BlokadaBazy::zwolnij() {
  if (fd_ >= 0) close(fd_);  // closing the file releases its lock
  fd_ = -1;
  ile_ = 0;
}

Status zablokujplik(int fd, const char* nazwa, const Zgloszenia& zgloszenia) {
  return czekaj(fd, "Zbiór", nazwa, &zgloszenia);
}

}  // namespace kep
