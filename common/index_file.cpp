/*
 * Builds an index in memory or maps one from a file, and accepts a mapped one only while it
 * matches the file it was made from. For a new index, zaloz lays out the header and zeroed
 * sections, and podpisz, called once the sections are filled, records the source's state and the
 * checksums. wczytaj checks those same fields and on success points dane_ into the mapping instead
 * of wlasne_. Both ways get their section offsets from uloz.
 */
#include "common/index_file.h"

#include <sys/stat.h>

#include <cstring>

#include "common/bytes.h"

namespace kep {

namespace {

constexpr unsigned char kMagia[8] = {'K', 'E', 'P', '9', '9', 'I', 'D', 'X'};
constexpr std::size_t kSekcji = 8;  // the most sections a kind has

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                        kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;

std::uint64_t obrot(std::uint64_t x, int r) { return x << r | x >> (64 - r); }
std::uint64_t runda(std::uint64_t a, std::uint64_t x) { return obrot(a + x * kP2, 31) * kP1; }
std::uint64_t wlej(std::uint64_t a, std::uint64_t x) { return obrot(a ^ x, 29) * kP1; }

// The header holds 64 fixed bytes, k section sizes of 8 bytes, the 8-byte checksum of the sections
// and the 4-byte CRC of all before it; two sections make 92.
std::size_t naglowek(std::size_t k) { return 76 + 8 * k; }

// How much larger than the file it indexes an index may be: its fixed
// sections, for a small base.
constexpr std::uint64_t kNadmiar = std::uint64_t{1} << 20;

}  // namespace

// The length picks the steps: 45 bytes take one round of the four lanes, one 8-byte word and five
// single bytes. Words are read little-endian, so the sum is the same on every machine.
std::uint64_t suma64(const unsigned char* p, std::size_t n) {
  const unsigned char* const koniec = p + n;
  std::uint64_t h;
  if (n >= 32) {
    // Four lanes in four variables, so that they stay in registers; a word
    // goes into its lane by one multiplication, the lane's state changing
    // with every bit of it.
    std::uint64_t a = kP1 + kP2, b = kP2, c = 0, d = 0 - kP1;
    for (; koniec - p >= 32; p += 32) {
      a = wlej(a, get64(p));
      b = wlej(b, get64(p + 8));
      c = wlej(c, get64(p + 16));
      d = wlej(d, get64(p + 24));
    }
    h = obrot(a, 1) + obrot(b, 7) + obrot(c, 12) + obrot(d, 18);
    for (std::uint64_t x : {a, b, c, d}) h = (h ^ runda(0, x)) * kP1 + kP4;
  } else {
    h = kP5;
  }
  h += n;
  for (; koniec - p >= 8; p += 8) h = obrot(h ^ runda(0, get64(p)), 27) * kP1 + kP4;
  for (; p < koniec; ++p) h = obrot(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

// Sums each 1 MiB piece, then the list of those sums: 2.5 MiB give three sums, 24 bytes. The
// result therefore differs from suma64 over the same bytes, and the two cannot stand in for each
// other.
std::uint64_t sumamapy(const Mapa& m, std::size_t n) {
  constexpr std::size_t kKawalek = std::size_t{1} << 20;
  std::vector<unsigned char> sumy;
  for (std::size_t od = 0; od < n; od += kKawalek) {
    const std::size_t ile = n - od < kKawalek ? n - od : kKawalek;
    sumy.resize(sumy.size() + 8);
    put64(sumy.data() + sumy.size() - 8, suma64(m.dane() + od, ile));
    m.odlozone(od, ile, 1);
  }
  return suma64(sumy.data(), sumy.size());
}

// Fills everything but suma, which costs a read of the whole file and is left to the callers.
bool opiszplik(int fd, Zrodlo& z) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0) return false;
  z.rozmiar = static_cast<std::uint64_t>(st.st_size);
  z.inode = static_cast<std::uint64_t>(st.st_ino);
  z.sekundy = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
  z.nanosekundy = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
  return true;
}

void Indeks::zamknij() {
  mapa_.zamknij();
  wlasne_.clear();
  wlasne_.shrink_to_fit();
  dane_ = nullptr;
  dlugosc_ = 0;
  od_.clear();
  rozmiary_.clear();
}

// Sections follow the header without padding: sizes 100 and 50 start at 92 and 192, and the length
// is 242.
void Indeks::uloz(const std::vector<std::size_t>& rozmiary) {
  rozmiary_ = rozmiary;
  od_.clear();
  std::size_t od = naglowek(rozmiary.size());
  for (std::size_t r : rozmiary) {
    od_.push_back(od);
    od += r;
  }
  dlugosc_ = od;
}

void Indeks::zaloz(std::uint32_t rodzaj, const std::vector<std::size_t>& rozmiary) {
  zamknij();
  uloz(rozmiary);
  wlasne_.assign(dlugosc_, 0);
  dane_ = wlasne_.data();
  std::memcpy(wlasne_.data(), kMagia, sizeof kMagia);
  put32(wlasne_.data() + 8, 1);
  put32(wlasne_.data() + 12, rodzaj);
  put32(wlasne_.data() + 44, static_cast<std::uint32_t>(rozmiary.size()));
  for (std::size_t i = 0; i < rozmiary.size(); ++i) put64(wlasne_.data() + 64 + 8 * i, rozmiary[i]);
}

bool Indeks::podpisz(int zrodlo, const std::function<std::uint64_t()>& suma, std::uint64_t zalezne) {
  Zrodlo z;
  if (wlasne_.empty() || !opiszplik(zrodlo, z)) return false;
  z.suma = suma();
  unsigned char* b = wlasne_.data();
  const std::size_t k = rozmiary_.size();
  put64(b + 16, z.rozmiar);
  put64(b + 24, z.inode);
  put64(b + 32, z.sekundy);
  put32(b + 40, z.nanosekundy);
  put64(b + 48, z.suma);
  put64(b + 56, zalezne);
  // The order matters: the CRC covers the sections' checksum too, so it is computed last.
  put64(b + 64 + 8 * k, suma64(b + naglowek(k), dlugosc_ - naglowek(k)));
  put32(b + 72 + 8 * k, crc32(b, 72 + 8 * k));
  return true;
}

bool Indeks::wczytaj(int fd, std::uint32_t rodzaj, std::size_t k, int zrodlo,
                     const std::function<std::uint64_t()>& suma, std::uint64_t zalezne) {
  zamknij();
  Zrodlo z;
  if (k > kSekcji || !opiszplik(zrodlo, z) || !mapa_.mapuj(fd, 1, SIZE_MAX)) return false;
  const unsigned char* b = mapa_.dane();
  const std::size_t n = mapa_.rekordy();
  const auto odrzuc = [this] {
    zamknij();
    return false;
  };
  // The length is tested first, since the other tests read inside the header.
  if (n < naglowek(k) || std::memcmp(b, kMagia, sizeof kMagia) != 0 || get32(b + 8) != 1 || get32(b + 12) != rodzaj ||
      get32(b + 44) != k || get32(b + 72 + 8 * k) != crc32(b, 72 + 8 * k))
    return odrzuc();
  std::vector<std::size_t> rozmiary;
  std::uint64_t razem = naglowek(k);
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint64_t r = get64(b + 64 + 8 * i);
    // With each size at most n and at most kSekcji of them, the total cannot wrap round to n.
    if (r > n) return odrzuc();
    razem += r;
    rozmiary.push_back(static_cast<std::size_t>(r));
  }
  // An index is smaller than its file (and its fixed sections): one that is
  // not is no index of it, and is not read through.
  if (razem != n || get64(b + 16) != z.rozmiar || get64(b + 56) != zalezne || n > z.rozmiar + kNadmiar)
    return odrzuc();
  // The sections are read whole once, for their checksum; the pages then
  // leave the process's memory until the lookups need them.
  const bool cale = get64(b + 64 + 8 * k) == suma64(b + naglowek(k), n - naglowek(k));
  mapa_.odlozone(0, n, 1);
  if (!cale) return odrzuc();
  // An unchanged inode and time spare the call of suma; otherwise the content decides, so a copied
  // source of the same bytes keeps its index.
  const bool ten = get64(b + 24) == z.inode && get64(b + 32) == z.sekundy && get32(b + 40) == z.nanosekundy;
  if (!ten && get64(b + 48) != suma()) return odrzuc();
  uloz(rozmiary);
  dane_ = b;
  return true;
}

}  // namespace kep
