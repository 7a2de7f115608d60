#include "dictionary/collation.h"

#include "common/text.h"

namespace kep {

namespace {

constexpr unsigned char kZet = 0xBF;  // ż

// The eight Polish letters placed among the ASCII letters, in alphabetical
// order, each with the ASCII letter it follows.
struct Polska {
  unsigned char znak;
  unsigned char po;
};
constexpr Polska kPolskie[] = {
    {0xB1, 'a'},  // ą
    {0xE6, 'c'},  // ć
    {0xEA, 'e'},  // ę
    {0xB3, 'l'},  // ł
    {0xF1, 'n'},  // ń
    {0xF3, 'o'},  // ó
    {0xB6, 's'},  // ś
    {0xBC, 'z'},  // ź
};
constexpr int kAOgonek = 0;  // index of ą, which follows 'a' alone

// Index of c in kPolskie, or -1.
int polska(unsigned char c) {
  for (int i = 0; i < static_cast<int>(sizeof kPolskie / sizeof kPolskie[0]); ++i)
    if (kPolskie[i].znak == c) return i;
  return -1;
}

int zesnakiem(unsigned char c) { return static_cast<signed char>(c); }

}  // namespace

int stringcmp(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x == *y) {
    if (*x == '\0') return 0;
    ++x;
    ++y;
  }
  const unsigned char A = *x;
  const unsigned char B = *y;
  if (A == '\0') return -1;
  if (B == '\0') return 1;
  if (A == kZet) return 1;
  if (B == kZet) return -1;
  const int pa = polska(A);
  const int pb = polska(B);
  const bool la = jestlitera(A);
  const bool lb = jestlitera(B);
  if (pa == kAOgonek && lb) return B == 'a' ? 1 : -1;
  if (pb == kAOgonek && la) return A == 'a' ? -1 : 1;
  if (pa >= 0 && lb) return B <= kPolskie[pa].po ? 1 : -1;
  if (pb >= 0 && la) return A <= kPolskie[pb].po ? -1 : 1;
  if (pa >= 0 && pb >= 0) return pa < pb ? -1 : 1;
  return zesnakiem(A) - zesnakiem(B);
}

}  // namespace kep
