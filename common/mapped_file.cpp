#include "common/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace kep {

bool Mapa::mapuj(int fd, std::size_t rekord, std::size_t limit) {
  zamknij();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
  std::size_t n = static_cast<std::size_t>(st.st_size) / rekord;
  if (n > limit) n = limit;
  if (n == 0) return true;
  void* m = mmap(nullptr, n * rekord, PROT_READ, MAP_PRIVATE, fd, 0);
  if (m == MAP_FAILED) return false;
  mapa_ = m;
  dlugosc_ = n * rekord;
  dane_ = static_cast<const unsigned char*>(m);
  rekordy_ = n;
  return true;
}

void Mapa::wez(std::vector<unsigned char> bajty, std::size_t rekord) {
  zamknij();
  wlasne_ = std::move(bajty);
  dane_ = wlasne_.data();
  rekordy_ = wlasne_.size() / rekord;
}

void Mapa::odlozone(std::size_t od, std::size_t ile, std::size_t rekord) const {
  if (mapa_ == nullptr || ile == 0) return;
  const std::size_t strona = 4096;
  std::size_t a = od * rekord, b = (od + ile) * rekord;
  a = (a + strona - 1) / strona * strona;  // whole pages inside the range only
  b = b / strona * strona;
  if (b > a) madvise(static_cast<unsigned char*>(mapa_) + a, b - a, MADV_DONTNEED);
}

void Mapa::zamknij() {
  if (mapa_ != nullptr) munmap(mapa_, dlugosc_);
  mapa_ = nullptr;
  dlugosc_ = 0;
  wlasne_.clear();
  wlasne_.shrink_to_fit();
  dane_ = nullptr;
  rekordy_ = 0;
}

}  // namespace kep
