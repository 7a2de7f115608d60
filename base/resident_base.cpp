#include "base/resident_base.h"

#include <cstring>

#include "common/bytes.h"
#include "common/filter.h"

namespace kep {

namespace {

constexpr std::size_t kDlKlucza = 22;  // characters of a search key

// The hash of a key: its filter hash, whose low half also places it in the
// index.
std::uint64_t skrocik(const char* s, std::size_t n) { return Baza::skrotklucza(Baza::wielomian(s, n), n); }

std::int32_t czytaj32(const unsigned char* p) { return static_cast<std::int32_t>(get32(p)); }

constexpr int kOffNextkey = 12;

}  // namespace

Baza::~Baza() { zamknij(); }

void Baza::zamknij() {
  mapa_.zamknij();
  bajty_ = nullptr;
  ile_ = 0;
  wpisy_.clear();
  wpisy_.shrink_to_fit();
  filtr_.wyczysc();
  pierwsza_.clear();
  lancuch_.clear();
  maska_ = 0;
  otwarta_ = false;
}

bool Baza::otworz(int fd, const std::int32_t (&hash)[kSloty]) {
  zamknij();
  if (!mapa_.mapuj(fd, kRekord, 0x7fffffff)) return false;
  zaladowana(hash);
  return true;
}

void Baza::otworz(std::vector<unsigned char> bajty, const std::int32_t (&hash)[kSloty]) {
  zamknij();
  mapa_.wez(std::move(bajty), kRekord);
  zaladowana(hash);
}

void Baza::zaladowana(const std::int32_t (&hash)[kSloty]) {
  bajty_ = mapa_.dane();
  ile_ = static_cast<long>(mapa_.rekordy());
  pierwsza_.assign(hash, hash + kSloty);
  indeksuj();
  otwarta_ = true;
}

bool Baza::pasuje(long n, const char* key, std::size_t dl) const {
  const unsigned char* t = klucz(n);
  return std::memcmp(t, key, dl) == 0 && t[dl] == '\0';
}

void Baza::indeksuj() {
  lancuch_.assign(kSloty, 0);
  for (std::uint32_t& d : dlugosci_) d = 0;
  wpisy_.clear();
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
  auto wczesniejszy = [this](long n, std::uint32_t skrot, int dl, const std::vector<Glowa>& gl) {
    for (std::size_t i = skrot & maska_;; i = (i + 1) & maska_) {
      const Wpis& w = wpisy_[i];
      if (w.glowa == -1) return false;
      if (w.skrot == skrot && gl[static_cast<std::size_t>(w.glowa)].dl == dl &&
          std::memcmp(klucz(w.glowa), klucz(n), static_cast<std::size_t>(dl)) == 0)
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
      dlugosci_[static_cast<unsigned char>(k[0])] |= std::uint32_t{1} << x.dl;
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
            lancuch_[x.slot] = x.c;
            koniec(x);
            continue;
          }
          const Glowa& gl = g[static_cast<std::size_t>(x.n)];
          odwiedz(x, gl);
          if (gl.nast == 0 || gl.nast <= x.n) {
            lancuch_[x.slot] = x.c;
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
  if (glowy < 0) return;
  // At most half full, so that every probe ends at an empty entry.
  std::size_t rozmiar = 16;
  while (rozmiar < static_cast<std::size_t>(glowy) * 2) rozmiar <<= 1;
  wpisy_.assign(rozmiar, Wpis{0, -1, 0});
  maska_ = rozmiar - 1;
  filtr_.przygotuj(static_cast<std::size_t>(glowy));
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
    wstaw(gl.skrot, x.czeka, x.czekac);
    filtr_.dodaj(static_cast<std::uint64_t>(gl.gora) << 32 | gl.skrot);
    x.czeka = -1;
  };
  chodz(
      [&](Idacy& x, const Glowa& gl) {
        zrob(x);
        if (gl.slot != x.slot) return;
        __builtin_prefetch(&wpisy_[gl.skrot & maska_]);
        x.czeka = x.n;
        x.czekac = x.c;
      },
      zrob);
}

void Baza::wstaw(std::uint32_t skrot, std::int32_t glowa, std::int32_t odczyty) {
  std::size_t i = skrot & maska_;
  while (wpisy_[i].glowa != -1) i = (i + 1) & maska_;
  wpisy_[i] = Wpis{skrot, glowa, odczyty};
}

const Baza::Wpis* Baza::znajdz(const char* key, std::size_t dl, std::uint32_t skrot) const {
  for (std::size_t i = skrot & maska_;; i = (i + 1) & maska_) {
    const Wpis& w = wpisy_[i];
    if (w.glowa == -1) return nullptr;
    if (w.skrot == skrot && pasuje(w.glowa, key, dl)) return &w;
  }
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
  if (wpisy_.empty()) return przejdz(key);
  // No record's key begins so and is so long: the key is in no chain.
  if (!mozliwy(static_cast<unsigned char>(key[0]), dl)) return {-1, -1};
  const std::uint64_t h = skrocik(key, dl);
  // Most keys a word tries are in no chain: the filter turns them away.
  const Wpis* w = filtr_.moze(h) ? znajdz(key, dl, static_cast<std::uint32_t>(h)) : nullptr;
  if (w != nullptr) return {w->glowa, w->odczyty};
  return {-1, -1};
}

Baza::Szukanie Baza::szukaj(const char* key, std::size_t dl) const {
  Szukanie s = glowa(key, dl);
  // The records that the walk of an absent key reads: its whole chain.
  if (s.odczyty < 0) s.odczyty = odczytybraku(hash(key));
  return s;
}

}  // namespace kep
