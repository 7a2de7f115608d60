/*
 * Hashes bytes and sizes the filter.
 */
#include "common/filter.h"

namespace kep {

std::uint64_t skrot64(const void* bajty, std::size_t n, std::uint64_t start) {
  const unsigned char* p = static_cast<const unsigned char*>(bajty);
  std::uint64_t h = start;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::size_t Filtr::slowa(std::size_t n) {
  // 100 elements give 1000 / 64 + 1 = 16 words; the cap keeps komorka's 64-bit product from
  // overflowing.
  std::size_t slowa = n * 10 / 64 + 1;
  if (slowa > (std::size_t{1} << 32)) slowa = std::size_t{1} << 32;
  return slowa;
}

}  // namespace kep
