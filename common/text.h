// Small text helpers shared by every part of kep99. All text is ISO-8859-2,
// one byte per character, held in fixed-capacity NUL-terminated buffers; a
// buffer of n bytes holds at most n - 1 characters. Every copy here is
// bounded by the capacity of its destination and cuts what does not fit.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace kep {

// Copies src with its terminator into dst of cap bytes; a longer text is cut
// to cap - 1 characters. Source first, destination second.
void strcopy(const char* src, char* dst, std::size_t cap);

template <std::size_t N>
inline void strcopy(const char* src, char (&dst)[N]) {
  strcopy(src, dst, N);
}

// Appends src to the text in dst (cap bytes), cutting what does not fit.
void strappend(const char* src, char* dst, std::size_t cap);

template <std::size_t N>
inline void strappend(const char* src, char (&dst)[N]) {
  strappend(src, dst, N);
}

// Length of the text in a buffer of cap bytes: the position of its first
// NUL, or cap when the buffer holds none.
std::size_t dlugosc(const char* s, std::size_t cap);

// 1 for an ASCII letter (A-Z, a-z), else 0. Bytes from 0x80 up are never
// letters here; the word reader has its own wider test.
int jestlitera(int c);

// The text that printf would write for fmt and its arguments, whatever
// its length.
std::string formatuj(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same over the arguments ap (which it uses up).
std::string vformatuj(const char* fmt, std::va_list ap) __attribute__((format(printf, 1, 0)));

}  // namespace kep
