// A set filter over 64-bit hashes (a Bloom filter whose two probes fall in
// one 64-bit word, so that a question reads one word of memory): says for
// certain that a hash was never added, or that it may have been. At about
// ten bits an element it answers wrongly "may" for about one in twenty
// hashes never added, and it is small enough to stay in the cache, so
// that the lookups it turns away cost no read of the table behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

class Filtr {
 public:
  // Empties the filter and sizes it for about n elements.
  void przygotuj(std::size_t n);
  void dodaj(std::uint64_t h) { bity_[komorka(h)] |= maska(h); }
  bool moze(std::uint64_t h) const {
    if (bity_.empty()) return true;
    const std::uint64_t m = maska(h);
    return (bity_[komorka(h)] & m) == m;
  }
  void wyczysc() {
    bity_.clear();
    bity_.shrink_to_fit();
  }

 private:
  // The word of h: its high half scaled to the number of words; the two
  // bits: two six-bit pieces of its low half.
  std::size_t komorka(std::uint64_t h) const { return static_cast<std::size_t>(((h >> 32) * bity_.size()) >> 32); }
  static std::uint64_t maska(std::uint64_t h) { return std::uint64_t{1} << (h & 63) | std::uint64_t{1} << (h >> 6 & 63); }

  std::vector<std::uint64_t> bity_;
};

}  // namespace kep
