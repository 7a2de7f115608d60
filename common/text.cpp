/*
 * Copies and appends text within fixed buffers, the append being a copy at the text's end, and
 * formats into strings by measuring first.
 */
#include "common/text.h"

#include <cstdarg>
#include <cstdio>

namespace kep {

void strcopy(const char* src, char* dst, std::size_t cap) {
  if (cap == 0) return;
  std::size_t i = 0;
  // With cap 4, "abcdef" stops at i = 3, leaving dst[3] for the NUL.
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

std::string vformatuj(const char* fmt, std::va_list ap) {
  std::va_list b;
  // The measuring pass uses up ap, so the writing pass needs its own copy.
  va_copy(b, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  std::string s;
  if (n > 0) {
    // One byte more for the NUL that vsnprintf writes, cut off again afterwards.
    s.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(s.data(), s.size(), fmt, b);
    s.resize(static_cast<std::size_t>(n));
  }
  va_end(b);
  return s;
}

std::string formatuj(const char* fmt, ...) {
  std::va_list a;
  va_start(a, fmt);
  std::string s = vformatuj(fmt, a);
  va_end(a);
  return s;
}

}  // namespace kep
