#include "dictionary/resident_dictionary.h"

#include <cstring>

#include "common/filter.h"
#include "common/text.h"

namespace kep {

namespace {

// The hash of a pair: headword, a zero byte, description; its low half
// also places it in the table.
std::uint64_t skrocik(const char* haslo, const char* opis) {
  const std::uint64_t h = skrot64(haslo, std::strlen(haslo) + 1);
  return wymieszaj(skrot64(opis, std::strlen(opis), h));
}

// The hash of the beginning of a headword: its first n characters, FNV-1a
// state h after them.
std::uint64_t skrotpoczatku(std::uint64_t h, std::size_t n) { return wymieszaj(h ^ n); }

constexpr std::size_t kPoczatek = 30;  // the longest headword a lookup asks for

// Record n split as the lookup splits it.
struct Rozdzielony {
  char haslo[kSlowRekord];
  char opis[kOpis];
  char dodatki[kSlowDodatki];
};

void rozdzielrekord(const char* rec, Rozdzielony& r) {
  std::memcpy(r.haslo, rec, kSlowRekord);
  rozdziel(r.haslo, r.opis, r.dodatki);
}

}  // namespace

Slownik::~Slownik() { zamknij(); }

void Slownik::zamknij() {
  mapa_.zamknij();
  wpisy_.clear();
  wpisy_.shrink_to_fit();
  filtr_.wyczysc();
  poczatki_.wyczysc();
  bajty_ = nullptr;
  ile_ = 0;
  maska_ = 0;
}

bool Slownik::otworz(int fd) {
  zamknij();
  if (!mapa_.mapuj(fd, kSlowRekord, INT32_MAX)) return false;
  zaladowany();
  return true;
}

void Slownik::otworz(std::vector<unsigned char> bajty) {
  zamknij();
  mapa_.wez(std::move(bajty), kSlowRekord);
  zaladowany();
}

void Slownik::zaladowany() {
  bajty_ = reinterpret_cast<const char*>(mapa_.dane());
  ile_ = static_cast<std::int32_t>(mapa_.rekordy());
  std::size_t rozmiar = 16;
  while (rozmiar < static_cast<std::size_t>(ile_) * 2) rozmiar <<= 1;
  wpisy_.assign(rozmiar, Wpis{0, 0});
  maska_ = rozmiar - 1;
  filtr_.przygotuj(static_cast<std::size_t>(ile_));
  poczatki_.przygotuj(static_cast<std::size_t>(ile_) * 4);
  // Records go in blocks: the places of a block's pairs are fetched
  // together before any of them is filled.
  constexpr std::int32_t kBlok = 64;
  std::uint64_t skroty[kBlok];
  Rozdzielony r;
  for (std::int32_t od = 1; od <= ile_; od += kBlok) {
    const std::int32_t ile = ile_ - od + 1 < kBlok ? ile_ - od + 1 : kBlok;
    for (std::int32_t j = 0; j < ile; ++j) {
      rozdzielrekord(rekord(od + j), r);
      skroty[j] = skrocik(r.haslo, r.opis);
      std::uint64_t h = 1469598103934665603ull;
      for (std::size_t k = 0; k < kPoczatek && r.haslo[k] != '\0'; ++k) {
        h = (h ^ static_cast<unsigned char>(r.haslo[k])) * 1099511628211ull;
        poczatki_.dodaj(skrotpoczatku(h, k + 1));
      }
      __builtin_prefetch(&wpisy_[skroty[j] & maska_]);
    }
    for (std::int32_t j = 0; j < ile; ++j) {
      std::size_t i = skroty[j] & maska_;
      while (wpisy_[i].rekord != 0) i = (i + 1) & maska_;
      wpisy_[i] = Wpis{static_cast<std::uint32_t>(skroty[j]), od + j};
      filtr_.dodaj(skroty[j]);
    }
  }
  // Lookups read only the few records they confirm.
  mapa_.odlozone(0, static_cast<std::size_t>(ile_), kSlowRekord);
}

bool Slownik::przedrostek(const char* p) const {
  if (ile_ <= 0) return false;
  const std::size_t n = std::strlen(p);
  return n > kPoczatek || poczatki_.moze(skrotpoczatku(skrot64(p, n), n));
}

int Slownik::jest(const char* haslo, const char* opis, char (&dodatki)[kSlowDodatki]) const {
  if (ile_ <= 0) return 0;
  const std::uint64_t h64 = skrocik(haslo, opis);
  // Most pairs that an analysis asks for are in no record: the filter
  // turns them away.
  if (!filtr_.moze(h64)) return 0;
  const std::uint32_t h = static_cast<std::uint32_t>(h64);
  Rozdzielony r;
  bool jest = false;
  for (std::size_t i = h & maska_; wpisy_[i].rekord != 0 && !jest; i = (i + 1) & maska_) {
    if (wpisy_[i].skrot != h) continue;
    rozdzielrekord(rekord(wpisy_[i].rekord), r);
    jest = std::strcmp(r.haslo, haslo) == 0 && std::strcmp(r.opis, opis) == 0;
  }
  // A pair no record holds is never confirmed.
  if (!jest) return 0;
  const int wynik = bisekcja(ile_, haslo, opis, [this, &r](std::int32_t n) {
    rozdzielrekord(rekord(n), r);
    return HasloOpis{r.haslo, r.opis};
  });
  if (wynik == 1) strcopy(r.dodatki, dodatki);
  return wynik;
}

}  // namespace kep
