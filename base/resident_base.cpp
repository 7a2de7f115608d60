#include "base/resident_base.h"

#include <cstring>

#include "common/bytes.h"
#include "common/filter.h"
#include "common/index_file.h"

namespace kep {

namespace {

constexpr std::size_t kDlKlucza = 22;  // characters of a search key

// The hash of a key: its filter hash, whose low half also places it in the
// index.
std::uint64_t skrocik(const char* s, std::size_t n) { return Baza::skrotklucza(Baza::wielomian(s, n), n); }

std::int32_t czytaj32(const unsigned char* p) { return static_cast<std::int32_t>(get32(p)); }

constexpr int kOffNextkey = 12;

// The sections of the key index.
enum : std::size_t { kLancuch, kDlugosci, kWpisy, kFiltr, kSekcji };
constexpr std::uint32_t kRodzaj = 1;

// The checksum of the slots of a hash file, as the index records it.
std::uint64_t sumaslotow(const std::int32_t* hash) {
  std::vector<unsigned char> b(4 * static_cast<std::size_t>(kSloty));
  for (std::size_t i = 0; i < b.size() / 4; ++i) put32(b.data() + 4 * i, static_cast<std::uint32_t>(hash[i]));
  return suma64(b.data(), b.size());
}

}  // namespace

Baza::~Baza() { zamknij(); }

void Baza::zamknij() {
  mapa_.zamknij();
  bajty_ = nullptr;
  ile_ = 0;
  indeks_.zamknij();
  lancuch_ = wpisy_ = nullptr;
  tablica_ = 0;
  filtr_ = Filtr();
  pierwsza_.clear();
  otwarta_ = false;
}

bool Baza::otworz(int fd, const std::int32_t (&hash)[kSloty], int indeks) {
  zamknij();
  if (!mapa_.mapuj(fd, kRekord, 0x7fffffff)) return false;
  zaladowana(hash, fd, indeks);
  return true;
}

void Baza::otworz(std::vector<unsigned char> bajty, const std::int32_t (&hash)[kSloty]) {
  zamknij();
  mapa_.wez(std::move(bajty), kRekord);
  zaladowana(hash, -1, -1);
}

void Baza::zaladowana(const std::int32_t (&hash)[kSloty], int fd, int indeks) {
  bajty_ = mapa_.dane();
  ile_ = static_cast<long>(mapa_.rekordy());
  pierwsza_.assign(hash, hash + kSloty);
  if (indeks < 0 || !wczytajindeks(fd, indeks)) indeksuj();
  lancuch_ = indeks_.sekcja(kLancuch);
  for (std::size_t i = 0; i < 256; ++i) dlugosci_[i] = get32(indeks_.sekcja(kDlugosci) + 4 * i);
  wpisy_ = indeks_.sekcja(kWpisy);
  tablica_ = indeks_.rozmiar(kWpisy) / kWpis;
  filtr_ = Filtr(indeks_.sekcja(kFiltr), indeks_.rozmiar(kFiltr) / 8);
  otwarta_ = true;
}

std::uint64_t Baza::sumarekordow() const { return sumamapy(mapa_, static_cast<std::size_t>(ile_) * kRekord); }

bool Baza::wczytajindeks(int fd, int indeks) {
  if (!indeks_.wczytaj(indeks, kRodzaj, kSekcji, fd, [this] { return sumarekordow(); }, sumaslotow(pierwsza_.data())))
    return false;
  if (indeks_.rozmiar(kLancuch) == 4 * static_cast<std::size_t>(kSloty) && indeks_.rozmiar(kDlugosci) == 4 * 256 &&
      indeks_.rozmiar(kWpisy) % kWpis == 0 && indeks_.rozmiar(kFiltr) % 8 == 0)
    return true;
  indeks_.zamknij();
  return false;
}

bool Baza::podpisz(int fd) {
  return indeks_.podpisz(fd, [this] { return sumarekordow(); }, sumaslotow(pierwsza_.data()));
}

bool Baza::pasuje(long n, const char* key, std::size_t dl) const {
  const unsigned char* t = klucz(n);
  return std::memcmp(t, key, dl) == 0 && t[dl] == '\0';
}

void Baza::indeksuj() {
  std::vector<std::int32_t> lancuch(kSloty, 0);
  std::uint32_t dlugosci[256] = {};
  std::size_t rozmiar = 0;  // entries of the table
  unsigned char* wpisy = nullptr;
  unsigned char* filtr = nullptr;
  std::size_t slowa = 0;
  // One pass over the file, in order, takes what the chain walks need of
  // each record: its link, and the slot and hash of the key it answers.
  // The pages read are let go behind the pass: the analysis touches only
  // the runs it walks.
  struct Glowa {
    std::int32_t nast;
    std::uint32_t skrot;   // the low half of the key's hash
    std::uint32_t gora;    // its high half
    std::int16_t slot;     // slot of the key it answers, -1 when it answers none
    std::int8_t dl;        // the key's length
  };
  static_assert(kSloty <= 32767);
  std::vector<Glowa> g(static_cast<std::size_t>(ile_));
  // 1 when the index already holds the key of head n: an entry of the same
  // hash and length whose key has the same bytes (only then are the two
  // records read).
  auto wczesniejszy = [&](long n, std::uint32_t skrot, int dl, const std::vector<Glowa>& gl) {
    for (std::size_t i = miejsce(skrot, rozmiar);; i = i + 1 == rozmiar ? 0 : i + 1) {
      const unsigned char* w = wpisy + kWpis * i;
      const std::uint32_t glowa = get32(w + 4);
      if (glowa == 0) return false;
      if (get32(w) == skrot && gl[glowa - 1].dl == dl &&
          std::memcmp(klucz(glowa - 1), klucz(n), static_cast<std::size_t>(dl)) == 0)
        return true;
    }
  };
  constexpr long kPorcja = 1 << 16;
  for (long n = 0; n < ile_; ++n) {
    const unsigned char* r = bajty_ + static_cast<std::size_t>(n) * kRekord;
    Glowa& x = g[static_cast<std::size_t>(n)];
    x.nast = czytaj32(r + kOffNextkey);
    const void* zero = std::memchr(r + kOffKey, '\0', kDlKlucza + 1);
    if (zero == nullptr) {
      x.slot = -1;
      x.skrot = x.gora = 0;
      x.dl = 0;
    } else {
      const char* k = reinterpret_cast<const char*>(r + kOffKey);
      x.dl = static_cast<std::int8_t>(static_cast<const unsigned char*>(zero) - (r + kOffKey));
      x.slot = static_cast<std::int16_t>(hash(k));
      const std::uint64_t h = skrocik(k, static_cast<std::size_t>(x.dl));
      x.skrot = static_cast<std::uint32_t>(h);
      x.gora = static_cast<std::uint32_t>(h >> 32);
      dlugosci[static_cast<unsigned char>(k[0])] |= std::uint32_t{1} << x.dl;
    }
    if ((n + 1) % kPorcja == 0) mapa_.odlozone(static_cast<std::size_t>(n + 1 - kPorcja), kPorcja, kRekord);
  }
  mapa_.odlozone(static_cast<std::size_t>(ile_ - ile_ % kPorcja), static_cast<std::size_t>(ile_ % kPorcja), kRekord);

  // The walks of all the chains go one head at a time each, side by side,
  // so that the memory reads of one step of every walk overlap instead of
  // waiting for each other. Each walk still visits its chain in order.
  struct Idacy {
    std::int32_t slot;
    std::int32_t n;  // the head to visit
    std::int32_t c;  // records the walk has read with it
    std::int32_t czeka = -1;  // a head visited, whose entry waits to be made
    std::int32_t czekac = 0;  // and its count
  };
  auto chodz = [&](auto&& odwiedz, auto&& koniec) {
    // Walks go in groups small enough that what a step fetches for a walk
    // is still in the cache when the walk takes its next step.
    constexpr int kGrupa = 256;
    std::vector<Idacy> idacy;
    long kroki = 0;
    for (int od = 0; od < kSloty; od += kGrupa) {
      idacy.clear();
      for (int s = od; s < od + kGrupa && s < kSloty; ++s)
        if (pierwsza_[s] >= 0) idacy.push_back({s, pierwsza_[s], 1});
      while (!idacy.empty()) {
        std::size_t zostaje = 0;
        for (Idacy x : idacy) {
          ++kroki;
          if (x.n >= ile_) {
            lancuch[static_cast<std::size_t>(x.slot)] = x.c;
            koniec(x);
            continue;
          }
          const Glowa& gl = g[static_cast<std::size_t>(x.n)];
          odwiedz(x, gl);
          if (gl.nast == 0 || gl.nast <= x.n) {
            lancuch[static_cast<std::size_t>(x.slot)] = x.c;
            koniec(x);
            continue;
          }
          x.n = gl.nast;
          ++x.c;
          if (x.n < ile_) __builtin_prefetch(&g[static_cast<std::size_t>(x.n)]);
          idacy[zostaje++] = x;
        }
        idacy.resize(zostaje);
        // Chains that a build writes are disjoint, so their walks together
        // read each head once. Chains of a damaged file may share their
        // tails; past this many steps the index is given up for the walk
        // itself.
        if (kroki > 2 * ile_ + kSloty) return -1L;
      }
    }
    return kroki;
  };
  const long glowy = chodz([](Idacy&, const Glowa&) {}, [](Idacy&) {});
  // The image of the index file; without a table when the walk is used.
  // At most three quarters full: a probe soon ends at an empty entry.
  if (glowy >= 0) {
    rozmiar = static_cast<std::size_t>(glowy) + static_cast<std::size_t>(glowy) / 3 + 1;
    slowa = Filtr::slowa(static_cast<std::size_t>(glowy));
  }
  indeks_.zaloz(kRodzaj, {4 * lancuch.size(), sizeof dlugosci, kWpis * rozmiar, 8 * slowa});
  wpisy = indeks_.budowana(kWpisy);
  filtr = indeks_.budowana(kFiltr);
  auto zapiszlancuchy = [&] {
    for (std::size_t i = 0; i < lancuch.size(); ++i)
      put32(indeks_.budowana(kLancuch) + 4 * i, static_cast<std::uint32_t>(lancuch[i]));
    for (std::size_t i = 0; i < 256; ++i) put32(indeks_.budowana(kDlugosci) + 4 * i, dlugosci[i]);
  };
  if (glowy < 0) {
    zapiszlancuchy();
    return;
  }
  // Only the walk of the key's own slot can stop at a head, at the first
  // head of the key in that chain. The entry of a head is made one step of
  // its walk later, once its place in the index has been fetched.
  auto zrob = [&](Idacy& x) {
    if (x.czeka < 0) return;
    const Glowa& gl = g[static_cast<std::size_t>(x.czeka)];
    if (wczesniejszy(x.czeka, gl.skrot, gl.dl, g)) {
      x.czeka = -1;
      return;
    }
    std::size_t i = miejsce(gl.skrot, rozmiar);
    while (get32(wpisy + kWpis * i + 4) != 0) i = i + 1 == rozmiar ? 0 : i + 1;
    unsigned char* w = wpisy + kWpis * i;
    put32(w, gl.skrot);
    put32(w + 4, static_cast<std::uint32_t>(x.czeka) + 1);
    put32(w + 8, static_cast<std::uint32_t>(x.czekac));
    Filtr::dodaj(filtr, slowa, static_cast<std::uint64_t>(gl.gora) << 32 | gl.skrot);
    x.czeka = -1;
  };
  chodz(
      [&](Idacy& x, const Glowa& gl) {
        zrob(x);
        if (gl.slot != x.slot) return;
        __builtin_prefetch(wpisy + kWpis * miejsce(gl.skrot, rozmiar));
        x.czeka = x.n;
        x.czekac = x.c;
      },
      zrob);
  zapiszlancuchy();
}

long Baza::znajdz(const char* key, std::size_t dl, std::uint32_t skrot, long* odczyty) const {
  std::size_t i = miejsce(skrot, tablica_);
  for (std::size_t k = 0; k < tablica_; ++k, i = i + 1 == tablica_ ? 0 : i + 1) {
    const unsigned char* w = wpisy_ + kWpis * i;
    const std::uint32_t glowa = get32(w + 4);
    if (glowa == 0) return -1;
    if (get32(w) == skrot && glowa <= static_cast<std::uint32_t>(ile_) && pasuje(glowa - 1, key, dl)) {
      *odczyty = static_cast<std::int32_t>(get32(w + 8));
      return glowa - 1;
    }
  }
  return -1;
}

Baza::Szukanie Baza::przejdz(const char* key) const {
  const std::size_t dl = std::strlen(key);
  long n = pierwsza_[hash(key)];
  if (n < 0) return {-1, 0};
  for (long c = 1;; ++c) {
    if (n >= ile_) return {-1, c};
    if (pasuje(n, key, dl)) return {n, c};
    const std::int32_t nast = czytaj32(bajty_ + static_cast<std::size_t>(n) * kRekord + kOffNextkey);
    if (nast == 0 || nast <= n) return {-1, c};
    n = nast;
  }
}

Baza::Szukanie Baza::glowa(const char* key, std::size_t dl) const {
  if (dl > kDlKlucza) return {-1, -1};
  // A base whose chains are so entangled that indexing them would cost more
  // than the file is long is walked.
  if (tablica_ == 0) return przejdz(key);
  // No record's key begins so and is so long: the key is in no chain.
  if (!mozliwy(static_cast<unsigned char>(key[0]), dl)) return {-1, -1};
  const std::uint64_t h = skrocik(key, dl);
  // Most keys a word tries are in no chain: the filter turns them away.
  long odczyty = -1;
  const long n = filtr_.moze(h) ? znajdz(key, dl, static_cast<std::uint32_t>(h), &odczyty) : -1;
  return {n, n < 0 ? -1 : odczyty};
}

Baza::Szukanie Baza::szukaj(const char* key, std::size_t dl) const {
  Szukanie s = glowa(key, dl);
  // The records that the walk of an absent key reads: its whole chain.
  if (s.odczyty < 0) s.odczyty = odczytybraku(hash(key));
  return s;
}

}  // namespace kep
