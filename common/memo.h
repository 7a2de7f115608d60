// A bounded memo of texts by text: the output that a word gave, kept so
// that the word's next occurrence is written without a second analysis.
// Keys and values live in an arena of fixed blocks and an open-addressing
// table, so a hit allocates nothing and nothing kept is ever moved; once
// the arena holds its limit, nothing more is kept (later words are just
// analysed every time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class Memo {
 public:
  static constexpr std::size_t kLimit = std::size_t{64} << 20;  // the default limit

  explicit Memo(std::size_t limit = kLimit) : limit_(limit) {}

  // The value kept for key, or false.
  bool znajdz(std::string_view key, std::string_view& value) const;
  // Keeps value for key (not yet present), when the limit allows.
  void zapisz(std::string_view key, std::string_view value);
  void wyczysc();
  std::size_t ile() const { return ile_; }

 private:
  struct Wpis {
    std::uint64_t skrot;
    const char* poczatek;  // key, then value, in a block of the arena; null: unused
    std::uint32_t dlklucza;
    std::uint32_t dlwartosci;
  };
  std::size_t pozycja(std::string_view key, std::uint64_t skrot) const;
  void powieksz();

  std::size_t limit_;
  std::vector<std::vector<char>> bloki_;  // the arena: each block filled up to its capacity
  std::size_t zajete_ = 0;               // bytes kept in all blocks
  std::vector<Wpis> tabela_;
  std::size_t ile_ = 0;
};

// A memo that several threads share: kCzesci memos, each behind a lock of
// its own, a key kept in the one its hash chooses. A value found is copied
// out while the lock is held.
class MemoWspolny {
 public:
  static constexpr std::size_t kCzesci = 64;

  explicit MemoWspolny(std::size_t limit = Memo::kLimit);

  bool znajdz(std::string_view key, std::string& value) const;
  void zapisz(std::string_view key, std::string_view value);

 private:
  struct Czesc {
    mutable std::mutex mutex;
    Memo memo;
  };
  Czesc& czesc(std::string_view key) const;

  std::unique_ptr<Czesc[]> czesci_;
};

}  // namespace kep
