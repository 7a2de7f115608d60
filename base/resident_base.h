// The opened base as the analysis reads it: the record file mapped into
// memory, the hash index, and an index of run heads by key that answers a
// search key, present or absent, with one probe instead of a walk of its
// hash chain. Built when the base is opened, or taken from the base's
// index file "baza.idx" (common/index_file.h) when that was made from this
// very record file and hash file; then only read, so any number of
// analyses (threads) can share one.
//
// The key index reproduces the chain walk of the record file exactly: for a
// key it gives the run head the walk would stop at, or none, and how many
// records the walk would have read to get there (the read limit of a nested
// search counts them). A chain walk follows the slot's first head and each
// nextkey that leads forward, and stops at a record that is not whole in
// the file; a head answers a key when its text, up to its first zero byte
// within the key's 22 characters and terminator, is the key.
//
// The sections of the index file (kind 1), all integers little-endian:
//
//   SECTION  SIZE       CONTENT
//         0  4*32679    per slot: the records a walk of its whole chain
//                       reads
//         1  4*256      per first byte of a key: bit n set when some head
//                       has such a key of n characters
//         2  12*t       the table of t entries (none: the chains are so
//                       entangled that the base is walked): the key's hash
//                       (its low 32 bits), the head's record number plus 1
//                       (0: an empty entry), the records the walk reads
//                       up to the head; a key's entry is the first empty
//                       one or its own from entry (hash * t) >> 32 on,
//                       the last followed by the first
//         3  8*f        the filter of the keys' hashes (common/filter.h)
//
// A key's hash is skrotklucza below. The head of an entry is a record of
// the file and its key is compared before it answers; a walk of the table
// reads at most t entries, so that a table without an empty entry still
// ends.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/record_store.h"
#include "common/filter.h"
#include "common/index_file.h"
#include "common/mapped_file.h"

namespace kep {

class Baza {
 public:
  Baza() = default;
  ~Baza();
  Baza(const Baza&) = delete;
  Baza& operator=(const Baza&) = delete;

  // Maps the record file open on fd (its whole records) and takes the hash
  // index; takes the key index from the index file open on indeks when it
  // was made from these two (-1: none), else builds it. False when the
  // record file cannot be mapped.
  bool otworz(int fd, const std::int32_t (&hash)[kSloty], int indeks = -1);
  // The same over bytes held in memory (tests, fuzzing).
  void otworz(std::vector<unsigned char> bajty, const std::int32_t (&hash)[kSloty]);
  void zamknij();
  bool otwarta() const { return otwarta_; }

  long ile() const { return ile_; }  // whole records
  // True when the key index was taken from an index file.
  bool zpliku() const { return indeks_.zpliku(); }
  // The index file of the base opened from the record file open on fd,
  // whose key index it built: its bytes in indeks(). False when the index
  // was taken from a file or fd cannot be described.
  bool podpisz(int fd);
  const Indeks& indeks() const { return indeks_; }
  // Record n into r when it is a whole record of the file; false otherwise,
  // r left as it was.
  bool wez(long n, Rekord& r) const {
    if (n < 0 || n >= ile_) return false;
    dekodujrekord(bajty_ + static_cast<std::size_t>(n) * kRekord, r);
    return true;
  }

  // Lets the pages of the record file that walks have read leave the
  // process's memory; they are read again from the file when next walked.
  // Safe while other analyses read: they see the same bytes.
  void odloz() const { mapa_.odlozone(0, static_cast<std::size_t>(ile_), kRekord); }
  // One word analysed, by any analysis: the runs walked stay in memory
  // until let go, and a long text would otherwise end holding much of the
  // file, so every kOdloz words they are let go.
  void przeanalizowane() const {
    if (slowa_.fetch_add(1, std::memory_order_relaxed) % kOdloz == kOdloz - 1) odloz();
  }
  static constexpr long kOdloz = 16384;

  // False when no record has a key of dl characters beginning with first
  // (its first character; NUL for the empty key): such a key is in no
  // chain. True when it may be.
  bool mozliwy(unsigned char first, std::size_t dl) const {
    return tablica_ == 0 || (dlugosci_[first] >> dl & 1) != 0;
  }
  // The records that the walk of a key in no chain of slot reads: the
  // whole chain.
  long odczytybraku(int slot) const {
    return pierwsza_[slot] < 0 ? 0 : static_cast<std::int32_t>(get32(lancuch_ + 4 * static_cast<std::size_t>(slot)));
  }

  // The hash of a key of dl characters whose polynomial value (Horner's
  // rule, h = h * kPodstawa + c, modulo 2^64) is wielomian: the index and
  // its filter place keys by it, and a caller that knows the value of a
  // key's pieces gets it without reading the key again.
  static constexpr std::uint64_t kPodstawa = 0x100000001b3ull;
  static std::uint64_t wielomian(const char* s, std::size_t n) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < n; ++i) h = h * kPodstawa + static_cast<unsigned char>(s[i]);
    return h;
  }
  static std::uint64_t skrotklucza(std::uint64_t wielomian, std::size_t dl) {
    return wymieszaj(wielomian ^ static_cast<std::uint64_t>(dl) << 56);
  }
  // False when the key dl characters long and beginning with first, whose
  // hash skrot() gives (asked only when needed), is certainly in no chain;
  // true when it may be.
  template <class Skrot>
  bool moze(Skrot&& skrot, unsigned char first, std::size_t dl) const {
    return tablica_ == 0 || (mozliwy(first, dl) && filtr_.moze(skrot()));
  }

  struct Szukanie {
    long glowa;  // the run head the chain walk stops at, -1 when none
    long odczyty;  // records the walk reads, the head included
  };
  // The chain walk of key (NUL-terminated, at most 22 characters, dl of
  // them), answered by the index.
  Szukanie szukaj(const char* key, std::size_t dl) const;
  Szukanie szukaj(const char* key) const { return szukaj(key, std::strlen(key)); }
  // The same, but for a key in no chain the count may be left to the
  // caller (odczyty -1: it is odczytybraku(hash(key))), which needs it only
  // inside a derivation.
  Szukanie glowa(const char* key, std::size_t dl) const;
  // The same walk, record by record along the chain: what the index must
  // answer, and the answer of a base that has no index.
  Szukanie przejdz(const char* key) const;

 private:
  static constexpr std::size_t kWpis = 12;  // bytes of a table entry
  void zaladowana(const std::int32_t (&hash)[kSloty], int fd, int indeks);
  bool wczytajindeks(int fd, int indeks);
  std::uint64_t sumarekordow() const;
  void indeksuj();
  // The first entry of a table of t entries that a key of this hash may have.
  static std::size_t miejsce(std::uint32_t skrot, std::size_t t) {
    return static_cast<std::size_t>((std::uint64_t{skrot} * t) >> 32);
  }
  // The head whose key is key, from the table; -1 when none. Its count into
  // *odczyty.
  long znajdz(const char* key, std::size_t dl, std::uint32_t skrot, long* odczyty) const;
  bool pasuje(long n, const char* key, std::size_t dl) const;
  const unsigned char* klucz(long n) const { return bajty_ + static_cast<std::size_t>(n) * kRekord + kOffKey; }

  Mapa mapa_;
  mutable std::atomic<long> slowa_{0};  // words analysed over this base
  const unsigned char* bajty_ = nullptr;
  long ile_ = 0;
  bool otwarta_ = false;
  std::vector<std::int32_t> pierwsza_;  // first head of each slot's chain, -1 none
  Indeks indeks_;                       // the key index, in its file's format
  const unsigned char* lancuch_ = nullptr;  // its sections
  const unsigned char* wpisy_ = nullptr;
  std::size_t tablica_ = 0;             // entries; none when the walk is used
  Filtr filtr_;                         // the keys of the table
  std::uint32_t dlugosci_[256] = {};
};

}  // namespace kep
