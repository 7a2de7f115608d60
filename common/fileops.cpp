#include "common/fileops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kep {

int (*plikisonda)(Operacja op, const char* sciezka);

namespace {

// 1 when the hook lets the operation run; else errno is set and 0.
int wolno(Operacja op, const char* sciezka) {
  if (plikisonda == nullptr) return 1;
  const int e = plikisonda(op, sciezka != nullptr ? sciezka : "");
  if (e == 0) return 1;
  errno = e;
  return 0;
}

}  // namespace

int fo_otworz(const char* sciezka, int flagi, mode_t tryb) {
  if (!wolno(Operacja::otwarcie, sciezka)) return -1;
  for (;;) {
    const int fd = open(sciezka, flagi | O_CLOEXEC, tryb);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int fo_zapisz(int fd, const void* dane, std::size_t n, const char* sciezka) {
  if (!wolno(Operacja::zapis, sciezka)) return 0;
  const char* p = static_cast<const char*>(dane);
  while (n > 0) {
    const ssize_t r = write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      return 0;
    }
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return 1;
}

int fo_zapiszw(int fd, const void* dane, std::size_t n, long long od, const char* sciezka) {
  if (!wolno(Operacja::zapis, sciezka)) return 0;
  const char* p = static_cast<const char*>(dane);
  while (n > 0) {
    const ssize_t r = pwrite(fd, p, n, static_cast<off_t>(od));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      return 0;
    }
    p += r;
    od += r;
    n -= static_cast<std::size_t>(r);
  }
  return 1;
}

int fo_fsync(int fd, const char* sciezka) {
  if (!wolno(Operacja::fsync, sciezka)) return 0;
  for (;;) {
    if (fsync(fd) == 0) return 1;
    if (errno != EINTR) return 0;
  }
}

int fo_przemianuj(const char* z, const char* na) {
  if (!wolno(Operacja::przemianowanie, z)) return 0;
  return std::rename(z, na) == 0;
}

int fo_usun(const char* sciezka) {
  if (!wolno(Operacja::usuniecie, sciezka)) return 0;
  return unlink(sciezka) == 0;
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
      return 0;
    }
    std::memcpy(kat, sciezka, n);
    kat[n] = '\0';
  }
  int fd;
  do fd = open(kat, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  int ok;
  do ok = fsync(fd) == 0;
  while (!ok && errno == EINTR);
  // Some file systems cannot sync a directory; their names are as durable
  // as they can make them.
  if (!ok && (errno == EINVAL || errno == EROFS)) ok = 1;
  const int e = errno;
  close(fd);
  errno = e;
  return ok;
}

}  // namespace kep
