#include "common/text.h"

namespace kep {

void strcopy(const char* src, char* dst, std::size_t cap) {
  if (cap == 0) return;
  std::size_t i = 0;
  for (; i + 1 < cap && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
}

void strappend(const char* src, char* dst, std::size_t cap) {
  std::size_t n = dlugosc(dst, cap);
  if (n >= cap) return;
  strcopy(src, dst + n, cap - n);
}

std::size_t dlugosc(const char* s, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap && s[n] != '\0') ++n;
  return n;
}

int jestlitera(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace kep
