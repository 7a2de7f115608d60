#include "common/text.h"

#include <cstdarg>
#include <cstdio>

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

std::string tekstf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list znowu;
  va_copy(znowu, ap);
  char buf[512];
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  std::string t;
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) {
    t.assign(buf, static_cast<std::size_t>(n));
  } else if (n > 0) {
    t.assign(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(t.data(), t.size(), fmt, znowu);
    t.resize(static_cast<std::size_t>(n));
  }
  va_end(znowu);
  return t;
}

}  // namespace kep
