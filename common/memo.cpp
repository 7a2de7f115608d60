#include "common/memo.h"

#include <cstring>

namespace kep {

namespace {

std::uint64_t skrocik(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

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

void Memo::powieksz() {
  std::vector<Wpis> stara = std::move(tabela_);
  tabela_.assign(stara.empty() ? 1024 : stara.size() * 2, Wpis{0, nullptr, 0, 0});
  const std::size_t maska = tabela_.size() - 1;
  for (const Wpis& w : stara) {
    if (w.poczatek == nullptr) continue;
    std::size_t i = w.skrot & maska;
    while (tabela_[i].poczatek != nullptr) i = (i + 1) & maska;
    tabela_[i] = w;
  }
}

void Memo::zapisz(std::string_view key, std::string_view value) {
  const std::size_t n = key.size() + value.size();
  if (zajete_ + n > limit_) return;
  if ((ile_ + 1) * 2 > tabela_.size()) powieksz();
  const std::uint64_t h = skrocik(key);
  Wpis& w = tabela_[pozycja(key, h)];
  if (w.poczatek != nullptr) return;
  constexpr std::size_t kBlok = std::size_t{1} << 20;
  if (bloki_.empty() || bloki_.back().capacity() - bloki_.back().size() < n) {
    bloki_.emplace_back();
    bloki_.back().reserve(n > kBlok ? n : kBlok);
  }
  std::vector<char>& b = bloki_.back();
  const std::size_t at = b.size();
  b.insert(b.end(), key.begin(), key.end());
  b.insert(b.end(), value.begin(), value.end());
  w = Wpis{h, b.data() + at, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(value.size())};
  zajete_ += n;
  ++ile_;
}

MemoWspolny::MemoWspolny(std::size_t limit) : czesci_(new Czesc[kCzesci]) {
  for (std::size_t i = 0; i < kCzesci; ++i) czesci_[i].memo = Memo(limit / kCzesci);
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

void Memo::wyczysc() {
  bloki_.clear();
  bloki_.shrink_to_fit();
  tabela_.clear();
  tabela_.shrink_to_fit();
  zajete_ = 0;
  ile_ = 0;
}

}  // namespace kep
