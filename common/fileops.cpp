#include "common/fileops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kep {

int (*plikisonda)(Operacja op, const char* sciezka);
void (*plikiobserwator)(const Zdarzenie& z);

namespace {

// 1 when the hook lets the operation run; else errno is set and 0.
int wolno(Operacja op, const char* sciezka) {
  if (plikisonda == nullptr) return 1;
  const int e = plikisonda(op, sciezka != nullptr ? sciezka : "");
  if (e == 0) return 1;
  errno = e;
  return 0;
}

// Tells the observer, when there is one, what an operation did; errno as
// the operation left it.
void powiedz(Operacja op, const char* sciezka, bool ok, int fd = -1, int flagi = 0, const char* cel = nullptr,
             const void* dane = nullptr, std::size_t n = 0, long long od = -1) {
  if (plikiobserwator == nullptr) return;
  const int e = errno;
  plikiobserwator({op, sciezka != nullptr ? sciezka : "", cel, fd, flagi, dane, n, od, ok});
  errno = e;
}

// The observer is told the bytes that reached the file, also of a write
// that failed on the way.
// With wmiejscu the bytes go to offset od (pwrite), else to the file
// position.
int zapiszcale(int fd, const void* dane, std::size_t n, bool wmiejscu, long long od, const char* sciezka) {
  const char* p = static_cast<const char*>(dane);
  const long long poczatek = wmiejscu ? od : (plikiobserwator != nullptr ? lseek(fd, 0, SEEK_CUR) : -1);
  int ok = 1;
  while (n > 0) {
    const ssize_t r = wmiejscu ? pwrite(fd, p, n, static_cast<off_t>(od)) : write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      ok = 0;
      break;
    }
    p += r;
    od += r;
    n -= static_cast<std::size_t>(r);
  }
  powiedz(Operacja::zapis, sciezka, ok == 1, fd, 0, nullptr, dane,
          static_cast<std::size_t>(p - static_cast<const char*>(dane)), poczatek);
  return ok;
}

}  // namespace

int fo_otworz(const char* sciezka, int flagi, mode_t tryb) {
  if (!wolno(Operacja::otwarcie, sciezka)) return -1;
  for (;;) {
    const int fd = open(sciezka, flagi | O_CLOEXEC, tryb);
    if (fd < 0 && errno == EINTR) continue;
    powiedz(Operacja::otwarcie, sciezka, fd >= 0, fd, flagi);
    return fd;
  }
}

int fo_zapisz(int fd, const void* dane, std::size_t n, const char* sciezka) {
  if (!wolno(Operacja::zapis, sciezka)) return 0;
  return zapiszcale(fd, dane, n, false, 0, sciezka);
}

int fo_zapiszw(int fd, const void* dane, std::size_t n, long long od, const char* sciezka) {
  if (!wolno(Operacja::zapis, sciezka)) return 0;
  return zapiszcale(fd, dane, n, true, od, sciezka);
}

int fo_fsync(int fd, const char* sciezka) {
  if (!wolno(Operacja::fsync, sciezka)) return 0;
  int ok;
  do ok = fsync(fd) == 0;
  while (!ok && errno == EINTR);
  powiedz(Operacja::fsync, sciezka, ok, fd);
  return ok;
}

int fo_przemianuj(const char* z, const char* na) {
  if (!wolno(Operacja::przemianowanie, z)) return 0;
  const bool ok = std::rename(z, na) == 0;
  powiedz(Operacja::przemianowanie, z, ok, -1, 0, na);
  return ok;
}

int fo_usun(const char* sciezka) {
  if (!wolno(Operacja::usuniecie, sciezka)) return 0;
  const bool ok = unlink(sciezka) == 0;
  powiedz(Operacja::usuniecie, sciezka, ok);
  return ok;
}

int fo_fsynckatalogu(const char* sciezka) {
  if (!wolno(Operacja::fsynckatalogu, sciezka)) return 0;
  // The directory is the path up to its last '/', or "." without one.
  char kat[4096];
  const char* ukosnik = std::strrchr(sciezka, '/');
  if (ukosnik == nullptr) {
    std::strcpy(kat, ".");
  } else {
    std::size_t n = static_cast<std::size_t>(ukosnik - sciezka);
    if (n == 0) n = 1;  // the root
    if (n >= sizeof kat) {
      errno = ENAMETOOLONG;
      powiedz(Operacja::fsynckatalogu, sciezka, false);
      return 0;
    }
    std::memcpy(kat, sciezka, n);
    kat[n] = '\0';
  }
  int fd;
  do fd = open(kat, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    powiedz(Operacja::fsynckatalogu, sciezka, false);
    return 0;
  }
  int ok;
  do ok = fsync(fd) == 0;
  while (!ok && errno == EINTR);
  // Some file systems cannot sync a directory; their names are as durable
  // as they can make them.
  if (!ok && (errno == EINVAL || errno == EROFS)) ok = 1;
  const int e = errno;
  close(fd);
  errno = e;
  powiedz(Operacja::fsynckatalogu, sciezka, ok);
  return ok;
}

}  // namespace kep
