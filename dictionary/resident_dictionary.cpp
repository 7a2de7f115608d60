#include "dictionary/resident_dictionary.h"

#include <cstring>

#include "common/bytes.h"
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

// The sections of the index.
enum : std::size_t { kWpisy, kFiltr, kPoczatki, kSekcji };
constexpr std::uint32_t kRodzaj = 2;

std::size_t miejsce(std::uint32_t skrot, std::size_t t) { return static_cast<std::size_t>((std::uint64_t{skrot} * t) >> 32); }

}  // namespace

Slownik::~Slownik() { zamknij(); }

void Slownik::zamknij() {
  mapa_.zamknij();
  indeks_.zamknij();
  wpisy_ = nullptr;
  tablica_ = 0;
  filtr_ = poczatki_ = Filtr();
  bajty_ = nullptr;
  ile_ = 0;
}

bool Slownik::otworz(int fd, int indeks) {
  zamknij();
  if (!mapa_.mapuj(fd, kSlowRekord, INT32_MAX)) return false;
  zaladowany(fd, indeks);
  return true;
}

void Slownik::otworz(std::vector<unsigned char> bajty) {
  zamknij();
  mapa_.wez(std::move(bajty), kSlowRekord);
  zaladowany(-1, -1);
}

void Slownik::zaladowany(int fd, int indeks) {
  bajty_ = reinterpret_cast<const char*>(mapa_.dane());
  ile_ = static_cast<std::int32_t>(mapa_.rekordy());
  if (indeks < 0 || !wczytajindeks(fd, indeks)) zbuduj();
  wpisy_ = indeks_.sekcja(kWpisy);
  tablica_ = indeks_.rozmiar(kWpisy) / kWpis;
  filtr_ = Filtr(indeks_.sekcja(kFiltr), indeks_.rozmiar(kFiltr) / 8);
  poczatki_ = Filtr(indeks_.sekcja(kPoczatki), indeks_.rozmiar(kPoczatki) / 8);
  // Lookups read only the few records they confirm.
  mapa_.odlozone(0, static_cast<std::size_t>(ile_), kSlowRekord);
}

std::uint64_t Slownik::sumarekordow() const { return sumamapy(mapa_, static_cast<std::size_t>(ile_) * kSlowRekord); }

bool Slownik::wczytajindeks(int fd, int indeks) {
  if (!indeks_.wczytaj(indeks, kRodzaj, kSekcji, fd, [this] { return sumarekordow(); }, 0)) return false;
  if (indeks_.rozmiar(kWpisy) % kWpis == 0 && indeks_.rozmiar(kFiltr) % 8 == 0 && indeks_.rozmiar(kPoczatki) % 8 == 0)
    return true;
  indeks_.zamknij();
  return false;
}

bool Slownik::podpisz(int fd) { return indeks_.podpisz(fd, [this] { return sumarekordow(); }, 0); }

void Slownik::zbuduj() {
  // At most three quarters full: a probe soon ends at an empty entry.
  const std::size_t t = static_cast<std::size_t>(ile_) + static_cast<std::size_t>(ile_) / 3 + 1;
  const std::size_t f = Filtr::slowa(static_cast<std::size_t>(ile_));
  const std::size_t g = Filtr::slowa(static_cast<std::size_t>(ile_) * 4);
  indeks_.zaloz(kRodzaj, {kWpis * t, 8 * f, 8 * g});
  unsigned char* const wpisy = indeks_.budowana(kWpisy);
  unsigned char* const filtr = indeks_.budowana(kFiltr);
  unsigned char* const poczatki = indeks_.budowana(kPoczatki);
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
        Filtr::dodaj(poczatki, g, skrotpoczatku(h, k + 1));
      }
      __builtin_prefetch(wpisy + kWpis * miejsce(static_cast<std::uint32_t>(skroty[j]), t));
    }
    for (std::int32_t j = 0; j < ile; ++j) {
      std::size_t i = miejsce(static_cast<std::uint32_t>(skroty[j]), t);
      while (get32(wpisy + kWpis * i + 4) != 0) i = i + 1 == t ? 0 : i + 1;
      put32(wpisy + kWpis * i, static_cast<std::uint32_t>(skroty[j]));
      put32(wpisy + kWpis * i + 4, static_cast<std::uint32_t>(od + j));
      Filtr::dodaj(filtr, f, skroty[j]);
    }
  }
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
  std::size_t i = miejsce(h, tablica_);
  for (std::size_t k = 0; k < tablica_ && !jest; ++k, i = i + 1 == tablica_ ? 0 : i + 1) {
    const unsigned char* w = wpisy_ + kWpis * i;
    const std::uint32_t n = get32(w + 4);
    if (n == 0) break;
    if (get32(w) != h || n > static_cast<std::uint32_t>(ile_)) continue;
    rozdzielrekord(rekord(static_cast<std::int32_t>(n)), r);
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
