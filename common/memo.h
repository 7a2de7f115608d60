// A bounded memo of texts by text: the output that a word gave, kept so
// that the word's next occurrence is written without a second analysis.
// Keys and values live in an arena of blocks and an open-addressing table,
// so a hit allocates nothing and nothing kept is ever moved. Everything the
// memo allocates counts towards its limit: the arena's blocks, the list of
// them and the table (while the table grows, the old one and the new one
// both); once the limit refuses what the next word needs, nothing more is
// kept (later words are just analysed every time).
#pragma once

#include <atomic>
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
  Memo(const Memo&) = delete;
  Memo& operator=(const Memo&) = delete;
  ~Memo() { wyczysc(); }

  // The value kept for key, or false.
  bool znajdz(std::string_view key, std::string_view& value) const;
  // Keeps value for key (not yet present), when the limit allows.
  void zapisz(std::string_view key, std::string_view value);
  void wyczysc();
  std::size_t ile() const { return ile_; }
  // The bytes the memo holds, as its blocks, its list of blocks and its
  // table have them allocated: what the limit bounds.
  std::size_t bajty() const;

 private:
  friend class MemoWspolny;
  struct Wpis {
    std::uint64_t skrot;
    const char* poczatek;  // key, then value, in a block of the arena; null: unused
    std::uint32_t dlklucza;
    std::uint32_t dlwartosci;
  };
  struct Blok {
    std::unique_ptr<char[]> dane;
    std::size_t rozmiar;
    std::size_t zajete;
  };
  std::size_t pozycja(std::string_view key, std::uint64_t skrot) const;
  bool powieksz();
  char* miejsce(std::size_t n);
  std::size_t wez(std::size_t najmniej, std::size_t najwiecej);
  void oddaj(std::size_t n);

  std::vector<Wpis> tabela_;  // at most half full, three quarters once the limit stops its growth; first, as a hit reads it
  std::size_t limit_;
  // The bytes taken by all the parts of a shared memo, whose limit_ is the
  // whole memo's; null when the memo stands alone.
  std::atomic<std::size_t>* wspolne_ = nullptr;
  std::size_t trzyma_ = 0;   // bytes of the limit this memo has taken
  std::vector<Blok> bloki_;  // the arena: each block filled up to its size
  std::size_t ile_ = 0;
};

// A memo that several threads share: kCzesci memos, each behind a lock of
// its own, a key kept in the one its hash chooses. The parts take their
// bytes from one limit, the whole memo's, so a part holds what its words
// need; once the limit is taken, a part keeps nothing that needs more. A
// value found is copied out while the lock is held.
class MemoWspolny {
 public:
  static constexpr std::size_t kCzesci = 64;

  explicit MemoWspolny(std::size_t limit = Memo::kLimit);

  bool znajdz(std::string_view key, std::string& value) const;
  void zapisz(std::string_view key, std::string_view value);
  // The bytes all the parts hold (Memo::bajty).
  std::size_t bajty() const;

 private:
  // A cache line of its own for each lock, with the table's place beside it.
  struct alignas(64) Czesc {
    mutable std::mutex mutex;
    Memo memo;
  };
  Czesc& czesc(std::string_view key) const;

  std::atomic<std::size_t> zajete_{0};  // before czesci_: the parts give their bytes back to it
  std::unique_ptr<Czesc[]> czesci_;
};

}  // namespace kep
