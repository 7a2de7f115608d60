// The index files of a base: what an opening would otherwise compute from
// a file of the base at every start, kept beside it so that the next
// opening maps it instead. "baza.idx" is the run-head index of the record
// file (base/resident_base.h), "slow98.idx" the hash and filters of the
// dictionary (dictionary/resident_dictionary.h). An index is only a
// shortcut: a base without one, or with one that is damaged or was made
// from other bytes, opens as it always did, computing what the index
// would have given.
//
// Format (all integers little-endian):
//
//   OFFSET  SIZE  FIELD
//        0     8  magic "KEP99IDX"
//        8     4  version: 1
//       12     4  kind: 1 the record file's index, 2 the dictionary's
//       16     8  the indexed file's size in bytes
//       24     8  its inode number
//       32     8  its modification time: seconds
//       40     4  and nanoseconds
//       44     4  k: the number of sections (the kind fixes it)
//       48     8  the checksum of the indexed file's whole records
//                 (sumamapy below)
//       56     8  the checksum of what else the index is made from (the
//                 record file's: the 32679 slots of the hash file, each as
//                 4 bytes; the dictionary's: 0)
//       64   8*k  the size of each section in bytes
//     64+8k    8  the checksum of the sections' bytes
//     72+8k    4  CRC-32 (zlib's) of the bytes before it
//     76+8k    .  the sections, one after another; the file ends with them
//
// The checksums are suma64 (below). What each kind's sections hold is
// said by its reader.
//
// An index is taken only when it is exactly this, no larger than the
// file it indexes by more than 1 MiB, both its checksums hold, what else it is made from has the recorded checksum, and the file
// it is opened with is the one it was made from: of the recorded size and
// either of the recorded inode number and modification time or, when
// those differ (a copy of the base: new inodes and times, the same bytes),
// whose whole records have the recorded checksum. A file rewritten in
// place with bytes of the same size and its modification time set back to
// the nanosecond is not told from the one indexed.
//
// The writer of a file of the base writes its index in the same commit,
// under the base lock: a generation's writer as one more file of the
// generation (base/generation.h), the dictionary's commit beside the new
// dictionary (dictionary/dictionary_file.h). Readers only read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/mapped_file.h"

namespace kep {

constexpr const char* kIndeksBazy = "baza.idx";
constexpr const char* kIndeksSlownika = "slow98.idx";


// A 64-bit checksum of n bytes, quick enough to run over the index files
// at every opening (some 7 GB/s here): four lanes of 8-byte words, each
// word rotated and multiplied into its lane, mixed together at the end.
// It finds damage, not forgery.
std::uint64_t suma64(const unsigned char* p, std::size_t n);

// The checksum of the first n bytes of the mapping m: suma64 of the
// suma64 of each MiB of them, each let go from the process's memory once
// read, so that a pass over a whole record file does not hold it.
std::uint64_t sumamapy(const Mapa& m, std::size_t n);

// The file an index is made from, as its index records it.
struct Zrodlo {
  std::uint64_t rozmiar = 0, inode = 0, sekundy = 0;
  std::uint32_t nanosekundy = 0;
  std::uint64_t suma = 0;  // the checksum of its whole records
};
// The size, inode number and modification time of the file open on fd
// into z (its checksum left as it is); false when they cannot be had.
bool opiszplik(int fd, Zrodlo& z);

class Indeks {
 public:
  Indeks() = default;
  Indeks(const Indeks&) = delete;
  Indeks& operator=(const Indeks&) = delete;

  // A new index of kind rodzaj held in memory, its sections of the sizes
  // given, all zero bytes, to be filled through budowana().
  void zaloz(std::uint32_t rodzaj, const std::vector<std::size_t>& rozmiary);
  // Maps the index file open on fd and takes it when it is a whole index
  // of kind rodzaj with k sections, made from the file open on zrodlo and
  // from what has the checksum zalezne: suma() gives the checksum of that
  // file's whole records, asked only when its inode number or modification
  // time differ from those recorded. False otherwise; it then holds none.
  bool wczytaj(int fd, std::uint32_t rodzaj, std::size_t k, int zrodlo, const std::function<std::uint64_t()>& suma,
               std::uint64_t zalezne);
  // Fills the header of an index held in memory, made from the file open on
  // zrodlo, whose whole records have the checksum suma(), and from what has
  // the checksum zalezne: its bytes are then the file's. False when it holds
  // none of its own or zrodlo cannot be described.
  bool podpisz(int zrodlo, const std::function<std::uint64_t()>& suma, std::uint64_t zalezne);
  void zamknij();

  bool pusty() const { return dane_ == nullptr; }
  // True when it was taken from a file.
  bool zpliku() const { return mapa_.dane() != nullptr; }
  std::size_t sekcje() const { return rozmiary_.size(); }
  const unsigned char* sekcja(std::size_t i) const { return dane_ + od_[i]; }
  // A section of an index held in memory, to be filled.
  unsigned char* budowana(std::size_t i) { return wlasne_.data() + od_[i]; }
  std::size_t rozmiar(std::size_t i) const { return rozmiary_[i]; }
  // The whole file's bytes.
  const unsigned char* dane() const { return dane_; }
  std::size_t dlugosc() const { return dlugosc_; }

 private:
  void uloz(const std::vector<std::size_t>& rozmiary);

  std::vector<unsigned char> wlasne_;
  Mapa mapa_;
  const unsigned char* dane_ = nullptr;
  std::size_t dlugosc_ = 0;
  std::vector<std::size_t> od_, rozmiary_;
};

}  // namespace kep
