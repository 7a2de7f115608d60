#include "base/spelling_table.h"

#include <cstring>
#include <limits>
#include <unordered_map>

#include "common/bytes.h"

namespace kep {

namespace {

constexpr unsigned char kMagia[8] = {'K', 'E', 'P', '9', '9', 'P', 'I', 'S'};
constexpr std::uint32_t kWersja = 1;
constexpr std::size_t kGlowa = 32;
constexpr std::size_t kKubel = 4, kHaslo = 8, kOdczyt = 16;

// The texts of a table, each once: a length byte, then its bytes.
class Teksty {
 public:
  std::uint32_t dodaj(std::string_view t) {
    if (t.size() > 255) t = t.substr(0, 255);
    const auto [it, nowy] = gdzie_.try_emplace(t, static_cast<std::uint32_t>(bajty_.size()));
    if (nowy) {
      bajty_.push_back(static_cast<unsigned char>(t.size()));
      bajty_.insert(bajty_.end(), t.begin(), t.end());
    }
    return it->second;
  }
  const std::vector<unsigned char>& bajty() const { return bajty_; }

 private:
  std::vector<unsigned char> bajty_;
  std::unordered_map<std::string_view, std::uint32_t> gdzie_;  // the caller's texts, kept while it encodes
};

}  // namespace

std::uint32_t hashpisowni(std::string_view klucz) {
  std::uint32_t h = 2166136261u;
  for (char c : klucz) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

std::vector<unsigned char> kodujpisownie(const std::vector<HasloPisowni>& hasla) {
  std::uint32_t b = 1;
  while (b < hasla.size() && b < (1u << 31)) b <<= 1;
  // The keys in the order of their buckets.
  std::vector<std::uint32_t> kolej(hasla.size());
  std::vector<std::uint32_t> kubel(hasla.size());
  std::vector<std::uint32_t> ile(b + 1, 0);
  for (std::size_t i = 0; i < hasla.size(); ++i) {
    kubel[i] = hashpisowni(hasla[i].klucz) & (b - 1);
    ++ile[kubel[i] + 1];
  }
  for (std::uint32_t i = 0; i < b; ++i) ile[i + 1] += ile[i];
  std::vector<std::uint32_t> miejsce(ile.begin(), ile.end() - 1);
  for (std::size_t i = 0; i < hasla.size(); ++i) kolej[miejsce[kubel[i]]++] = static_cast<std::uint32_t>(i);

  Teksty teksty;
  std::vector<unsigned char> klucze, odczyty;
  std::uint32_t r = 0;
  for (std::uint32_t i : kolej) {
    unsigned char k[kHaslo];
    put32(k, teksty.dodaj(hasla[i].klucz));
    put32(k + 4, r);
    klucze.insert(klucze.end(), k, k + kHaslo);
    for (const OdczytPisowni& o : hasla[i].odczyty) {
      unsigned char w[kOdczyt];
      put32(w, teksty.dodaj(o.pisownia));
      put32(w + 4, teksty.dodaj(o.lemat));
      put32(w + 8, teksty.dodaj(o.kod));
      put32(w + 12, teksty.dodaj(o.gram));
      odczyty.insert(odczyty.end(), w, w + kOdczyt);
      ++r;
    }
  }
  unsigned char koniec[kHaslo];
  put32(koniec, 0);
  put32(koniec + 4, r);
  klucze.insert(klucze.end(), koniec, koniec + kHaslo);

  std::vector<unsigned char> out(kGlowa);
  std::memcpy(out.data(), kMagia, sizeof kMagia);
  put32(out.data() + 8, kWersja);
  put32(out.data() + 12, static_cast<std::uint32_t>(hasla.size()));
  put32(out.data() + 16, b);
  put32(out.data() + 20, r);
  put32(out.data() + 24, static_cast<std::uint32_t>(teksty.bajty().size()));
  put32(out.data() + 28, crc32(out.data(), 28));
  for (std::uint32_t i = 0; i <= b; ++i) {
    unsigned char k[kKubel];
    put32(k, ile[i]);
    out.insert(out.end(), k, k + kKubel);
  }
  out.insert(out.end(), klucze.begin(), klucze.end());
  out.insert(out.end(), odczyty.begin(), odczyty.end());
  out.insert(out.end(), teksty.bajty().begin(), teksty.bajty().end());
  return out;
}

bool Pisownia::otworz(int fd) {
  if (!mapa_.mapuj(fd, 1, std::numeric_limits<std::size_t>::max())) return false;
  return sprawdz();
}

bool Pisownia::wez(std::vector<unsigned char> bajty) {
  mapa_.wez(std::move(bajty), 1);
  return sprawdz();
}

bool Pisownia::sprawdz() {
  klucze_ = 0;
  const unsigned char* p = mapa_.dane();
  const std::size_t n = mapa_.rekordy();
  const bool dobra = [&] {
    if (n < kGlowa || std::memcmp(p, kMagia, sizeof kMagia) != 0 || get32(p + 8) != kWersja) return false;
    if (get32(p + 28) != crc32(p, 28)) return false;
    const std::uint64_t k = get32(p + 12), b = get32(p + 16), r = get32(p + 20), t = get32(p + 24);
    if (b == 0 || (b & (b - 1)) != 0) return false;
    if (kGlowa + kKubel * (b + 1) + kHaslo * (k + 1) + kOdczyt * r + t != n) return false;
    kubelki_ = static_cast<std::uint32_t>(b);
    klucze_ = static_cast<std::uint32_t>(k);
    ileodczytow_ = static_cast<std::uint32_t>(r);
    dlteksow_ = static_cast<std::uint32_t>(t);
    kubly_ = p + kGlowa;
    hasla_ = kubly_ + kKubel * (b + 1);
    odczyty_ = hasla_ + kHaslo * (k + 1);
    teksty_ = odczyty_ + kOdczyt * r;
    return true;
  }();
  if (!dobra) {
    klucze_ = 0;
    mapa_.zamknij();
  }
  return dobra;
}

bool Pisownia::tekst(std::uint32_t p, std::string_view& t) const {
  if (p >= dlteksow_) return false;
  const std::uint32_t dl = teksty_[p];
  if (dl > dlteksow_ - p - 1) return false;
  t = std::string_view(reinterpret_cast<const char*>(teksty_ + p + 1), dl);
  return true;
}

bool Pisownia::znajdz(std::string_view klucz, std::uint32_t& od, std::uint32_t& do_) const {
  if (klucze_ == 0) return false;
  const std::uint32_t kb = hashpisowni(klucz) & (kubelki_ - 1);
  std::uint32_t a = get32(kubly_ + kKubel * kb), z = get32(kubly_ + kKubel * (kb + 1));
  if (z > klucze_) z = klucze_;
  for (std::uint32_t j = a; j < z; ++j) {
    std::string_view t;
    if (!tekst(get32(hasla_ + kHaslo * j), t) || t != klucz) continue;
    od = get32(hasla_ + kHaslo * j + 4);
    do_ = get32(hasla_ + kHaslo * (j + 1) + 4);
    if (do_ > ileodczytow_) do_ = ileodczytow_;
    if (od > do_) od = do_;
    return true;
  }
  return false;
}

bool Pisownia::odczyt(std::uint32_t i, Odczyt& o) const {
  const unsigned char* w = odczyty_ + kOdczyt * static_cast<std::size_t>(i);
  return tekst(get32(w), o.pisownia) && tekst(get32(w + 4), o.lemat) && tekst(get32(w + 8), o.kod) &&
         tekst(get32(w + 12), o.gram);
}

}  // namespace kep
