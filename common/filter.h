// A set filter over 64-bit hashes (a Bloom filter whose two probes fall in
// one 64-bit word, so that a question reads one word of memory): says for
// certain that a hash was never added, or that it may have been. At about
// ten bits an element it answers wrongly "may" for about one in twenty
// hashes never added, and it is small enough to stay in the cache, so
// that the lookups it turns away cost no read of the table behind it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes.h"

namespace kep {

// 64-bit FNV-1a over n bytes, then mixed so that every bit of the result
// depends on every byte; start chains hashes of several texts.
std::uint64_t skrot64(const void* bajty, std::size_t n, std::uint64_t start = 1469598103934665603ull);
inline std::uint64_t wymieszaj(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// The filter's bits are words of 8 bytes, little-endian, in bytes that
// the filter only reads: held by its owner, or the section of an index
// file (common/index_file.h).
class Filtr {
 public:
  Filtr() = default;
  Filtr(const unsigned char* bity, std::size_t slowa) : bity_(bity), slowa_(slowa) {}
  // The words of a filter for about n elements.
  static std::size_t slowa(std::size_t n);
  // Adds h to the filter of slowa words in bity.
  static void dodaj(unsigned char* bity, std::size_t slowa, std::uint64_t h) {
    unsigned char* w = bity + 8 * komorka(h, slowa);
    put64(w, get64(w) | maska(h));
  }
  bool moze(std::uint64_t h) const {
    if (slowa_ == 0) return true;
    const std::uint64_t m = maska(h);
    return (get64(bity_ + 8 * komorka(h, slowa_)) & m) == m;
  }

 private:
  // The word of h: its high half scaled to the number of words; the two
  // bits: two six-bit pieces of its low half.
  static std::size_t komorka(std::uint64_t h, std::size_t slowa) {
    return static_cast<std::size_t>(((h >> 32) * slowa) >> 32);
  }
  static std::uint64_t maska(std::uint64_t h) { return std::uint64_t{1} << (h & 63) | std::uint64_t{1} << (h >> 6 & 63); }

  const unsigned char* bity_ = nullptr;
  std::size_t slowa_ = 0;
};

}  // namespace kep
