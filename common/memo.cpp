#include "common/memo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace kep {

namespace {

constexpr std::size_t kPierwszaTabela = 256;          // entries of the first table
constexpr std::size_t kPierwszaLista = 16;            // blocks the first list of them holds
// The arena's blocks double from the first to the largest (unless a value
// needs more), so that a small memo, or a part of a shared one, does not
// give to its first block what its table will need.
constexpr std::size_t kPierwszyBlok = std::size_t{4} << 10;
constexpr std::size_t kBlok = std::size_t{64} << 10;

std::uint64_t skrocik(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

// Takes as many bytes of the limit as are left, at least najmniej (> 0)
// and at most najwiecej; none (0) when fewer than najmniej are left.
std::size_t Memo::wez(std::size_t najmniej, std::size_t najwiecej) {
  std::size_t n;
  if (wspolne_ == nullptr) {
    if (najmniej > limit_ - trzyma_) return 0;
    n = std::min(najwiecej, limit_ - trzyma_);
  } else {
    std::size_t z = wspolne_->load(std::memory_order_relaxed);
    do {
      if (najmniej > limit_ - z) return 0;
      n = std::min(najwiecej, limit_ - z);
    } while (!wspolne_->compare_exchange_weak(z, z + n, std::memory_order_relaxed));
  }
  trzyma_ += n;
  return n;
}

void Memo::oddaj(std::size_t n) {
  trzyma_ -= n;
  if (wspolne_ != nullptr) wspolne_->fetch_sub(n, std::memory_order_relaxed);
}

std::size_t Memo::bajty() const {
  std::size_t n = bloki_.capacity() * sizeof(Blok) + tabela_.capacity() * sizeof(Wpis);
  for (const Blok& b : bloki_) n += b.rozmiar;
  return n;
}

std::size_t Memo::pozycja(std::string_view key, std::uint64_t skrot) const {
  const std::size_t maska = tabela_.size() - 1;
  for (std::size_t i = skrot & maska;; i = (i + 1) & maska) {
    const Wpis& w = tabela_[i];
    if (w.poczatek == nullptr) return i;
    if (w.skrot == skrot && w.dlklucza == key.size() && std::memcmp(w.poczatek, key.data(), key.size()) == 0)
      return i;
  }
}

bool Memo::znajdz(std::string_view key, std::string_view& value) const {
  if (tabela_.empty()) return false;
  const Wpis& w = tabela_[pozycja(key, skrocik(key))];
  if (w.poczatek == nullptr) return false;
  value = std::string_view(w.poczatek + w.dlklucza, w.dlwartosci);
  return true;
}

// Doubles the table, the old one held until the entries are moved: both
// are taken from the limit first, or the table stays as it is (false).
bool Memo::powieksz() {
  const std::size_t nowa = tabela_.empty() ? kPierwszaTabela : tabela_.size() * 2;
  if (wez(nowa * sizeof(Wpis), nowa * sizeof(Wpis)) == 0) return false;
  std::vector<Wpis> stara = std::exchange(tabela_, std::vector<Wpis>(nowa, Wpis{0, nullptr, 0, 0}));
  const std::size_t maska = nowa - 1;
  for (const Wpis& w : stara) {
    if (w.poczatek == nullptr) continue;
    std::size_t i = w.skrot & maska;
    while (tabela_[i].poczatek != nullptr) i = (i + 1) & maska;
    tabela_[i] = w;
  }
  oddaj(stara.capacity() * sizeof(Wpis));
  return true;
}

// n bytes at the end of the arena, a new block when the last one has not
// room for them (the rest of the limit when less than the block's size is
// left, but never less than n); null when the limit refuses them.
char* Memo::miejsce(std::size_t n) {
  if (bloki_.empty() || bloki_.back().rozmiar - bloki_.back().zajete < n) {
    if (bloki_.size() == bloki_.capacity()) {
      const std::size_t stara = bloki_.capacity();
      const std::size_t nowa = stara == 0 ? kPierwszaLista : stara * 2;
      if (wez(nowa * sizeof(Blok), nowa * sizeof(Blok)) == 0) return nullptr;
      bloki_.reserve(nowa);  // the blocks' bytes stay where they are
      oddaj(stara * sizeof(Blok));
    }
    const std::size_t nastepny = bloki_.empty() ? kPierwszyBlok : std::min(kBlok, 2 * bloki_.back().rozmiar);
    const std::size_t rozmiar = wez(std::max<std::size_t>(n, 1), std::max(n, nastepny));
    if (rozmiar == 0) return nullptr;
    bloki_.push_back(Blok{std::unique_ptr<char[]>(new char[rozmiar]), rozmiar, 0});
  }
  Blok& b = bloki_.back();
  char* p = b.dane.get() + b.zajete;
  b.zajete += n;
  return p;
}

void Memo::zapisz(std::string_view key, std::string_view value) {
  constexpr std::size_t kNajdluzszy = std::numeric_limits<std::uint32_t>::max();
  if (key.size() > kNajdluzszy || value.size() > kNajdluzszy) return;
  if ((ile_ + 1) * 2 > tabela_.size() && !powieksz() && (ile_ + 1) * 4 > tabela_.size() * 3) return;
  const std::uint64_t h = skrocik(key);
  Wpis& w = tabela_[pozycja(key, h)];
  if (w.poczatek != nullptr) return;
  char* p = miejsce(key.size() + value.size());
  if (p == nullptr) return;
  std::memcpy(p, key.data(), key.size());
  std::memcpy(p + key.size(), value.data(), value.size());
  w = Wpis{h, p, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(value.size())};
  ++ile_;
}

void Memo::wyczysc() {
  bloki_ = std::vector<Blok>();
  tabela_ = std::vector<Wpis>();
  oddaj(trzyma_);
  ile_ = 0;
}

MemoWspolny::MemoWspolny(std::size_t limit) : czesci_(new Czesc[kCzesci]) {
  for (std::size_t i = 0; i < kCzesci; ++i) {
    czesci_[i].memo.limit_ = limit;
    czesci_[i].memo.wspolne_ = &zajete_;
  }
}

MemoWspolny::Czesc& MemoWspolny::czesc(std::string_view key) const {
  // The high bits: the low ones choose the entry within the part's table.
  return czesci_[(skrocik(key) >> 40) % kCzesci];
}

bool MemoWspolny::znajdz(std::string_view key, std::string& value) const {
  Czesc& c = czesc(key);
  std::lock_guard<std::mutex> l(c.mutex);
  std::string_view v;
  if (!c.memo.znajdz(key, v)) return false;
  value.assign(v);
  return true;
}

void MemoWspolny::zapisz(std::string_view key, std::string_view value) {
  Czesc& c = czesc(key);
  std::lock_guard<std::mutex> l(c.mutex);
  c.memo.zapisz(key, value);
}

std::size_t MemoWspolny::bajty() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < kCzesci; ++i) {
    std::lock_guard<std::mutex> l(czesci_[i].mutex);
    n += czesci_[i].memo.bajty();
  }
  return n;
}

}  // namespace kep
