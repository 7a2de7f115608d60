#include "common/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/console.h"
#include "common/fileops.h"
#include "common/state.h"

namespace kep {

int czekaniezamka = 120;

namespace {

int zamekfd = -1;  // the open lock file of the base directory, -1 when none is open
int zamekile = 0;  // takes of the base lock not yet given up
constexpr char kPlikZamka[] = "baza.lck";
constexpr char kSlownik[] = "slow98.kep";

long long teraz() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for the exclusive lock of fd; rodzaj and nazwa make the messages
// ("Katalog BAZA/", "Zbiór wyniki.kep").
int czekaj(int fd, const char* rodzaj, const char* nazwa) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
  if (errno != EWOULDBLOCK && errno != EINTR) return 1;  // no locking here: go on as without a lock file
  if (rodzaj == nullptr) return 0;
  pisz("\n%s %s jest zajęty przez inny proces - czekam ...\n", rodzaj, nazwa);
  std::fflush(ekran);
  const long long koniec = teraz() + static_cast<long long>(czekaniezamka) * 1000;
  for (;;) {
    if (sygnal != 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
    if (errno != EWOULDBLOCK && errno != EINTR) return 1;
    if (teraz() >= koniec) break;
    usleep(20000);
  }
  pisz("\n%s %s nadal zajęty po %d s - rezygnuję\n", rodzaj, nazwa, czekaniezamka);
  return 0;
}

// The lock file's path: the dictionary's path with its own name replaced.
void sciezkazamka(char (&out)[kSciezka + sizeof kPlikZamka]) {
  const std::size_t n = std::strlen(gdzieslow);
  const std::size_t s = sizeof kSlownik - 1;
  std::size_t p;
  if (n >= s && std::strcmp(gdzieslow + n - s, kSlownik) == 0) {
    p = n - s;
  } else {
    const char* u = std::strrchr(gdzieslow, '/');
    p = u == nullptr ? 0 : static_cast<std::size_t>(u - gdzieslow) + 1;
  }
  std::memcpy(out, gdzieslow, p);
  std::memcpy(out + p, kPlikZamka, sizeof kPlikZamka);
}

}  // namespace

namespace {

// The base lock; czekac 0: only when it is free at once, silently.
int bierzbaze(bool czekac) {
  if (zamekile > 0) {
    ++zamekile;
    return 1;
  }
  char sciezka[kSciezka + sizeof kPlikZamka];
  sciezkazamka(sciezka);
  int fd = fo_otworz(sciezka, O_RDWR | O_CREAT, 0644);
  if (fd < 0) fd = fo_otworz(sciezka, O_RDONLY);
  if (fd >= 0) {
    char nazwa[sizeof sciezka];
    std::memcpy(nazwa, sciezka, sizeof nazwa);
    nazwa[std::strlen(sciezka) - (sizeof kPlikZamka - 1)] = '\0';
    const int w = czekaj(fd, czekac ? "Katalog" : nullptr, nazwa[0] != '\0' ? nazwa : ".");
    if (w != 1) {
      close(fd);
      return w;
    }
  }
  zamekfd = fd;
  zamekile = 1;
  return 1;
}

}  // namespace

int zablokujbaze() { return bierzbaze(true); }

int sprobujbaze() { return bierzbaze(false); }

void odblokujbaze() {
  if (zamekile <= 0) return;
  if (--zamekile > 0) return;
  zwolnijbaze();
}

void zwolnijbaze() {
  if (zamekfd >= 0) close(zamekfd);  // closing the file releases its lock
  zamekfd = -1;
  zamekile = 0;
}

int mambaze() { return zamekile > 0; }

int zablokujplik(int fd, const char* nazwa) { return czekaj(fd, "Zbiór", nazwa); }

}  // namespace kep
