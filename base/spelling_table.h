// The spellings of a base made from a lexicon: "pisownia.kep". kep99 reads
// every word in lower case, and the importer keeps in the base, for a form
// that the lexicon spells in several ways (po, Po, PO), the readings of one
// spelling only (its case policy), with lemmas in lower case. This table
// keeps what that leaves out, so that the token filter and the library can
// give a token the readings of its spelling as written, with lemmas in the
// lexicon's case (Kraków, NATO, Polska), while the base itself and the
// analysis of the other modes stay as they are.
//
// A key is a form as the token filter looks it up: ISO-8859-2, in lower
// case (every capital of ISO-8859-2 that has a small letter), hyphens left
// out. The table holds the keys of the forms that need it: those with a
// spelling other than their lower-case one without hyphens (capitals,
// hyphens), a lemma other than its headword (capitals, blanks), or letters
// outside the Polish alphabet (Müller); and for each such key every reading
// the lexicon gives it, in every spelling:
//
//   spelling  the form as the lexicon writes it (its hyphens kept)
//   lemma     the lemma as the lexicon writes it (ISO-8859-2)
//   code      the description code, as the base's records give it
//   gram      the grammatical characteristic, as the base's records give it
//
// Format (all integers little-endian; texts ISO-8859-2):
//
//   OFFSET        SIZE     FIELD
//        0           8     magic "KEP99PIS"
//        8           4     version: 1
//       12           4     k: the number of keys
//       16           4     b: the number of buckets, a power of two
//       20           4     r: the number of readings
//       24           4     t: the size of the texts in bytes
//       28           4     CRC-32 (zlib's) of bytes 0 to 27
//       32     4*(b+1)     buckets: the number of the first key of each,
//                          then k; bucket i holds the keys [B[i], B[i+1])
//        .     8*(k+1)     keys: the offset of its text, the number of its
//                          first reading; then (0, r): key j's readings are
//                          [R[j], R[j+1])
//        .        16*r     readings: the offsets of the spelling, the lemma,
//                          the code and the gram (4 each)
//        .           t     texts: each a length byte and that many bytes
//
// A key lies in the bucket of its FNV-1a hash (32 bits) modulo b. A file
// whose size, magic, version or header checksum is not this is not used;
// inside a table that passes, each range and offset is checked as it is
// read, and what lies outside the file counts as absent, so that a damaged
// table can make readings go missing but never makes a read go astray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/mapped_file.h"

namespace kep {

constexpr const char* kPlikPisowni = "pisownia.kep";

// What a table holds, as its writer gives it: texts that it keeps while
// the table is encoded.
struct OdczytPisowni {
  std::string_view pisownia, lemat, kod, gram;
};

struct HasloPisowni {
  std::string_view klucz;
  std::vector<OdczytPisowni> odczyty;
};

// The table's bytes for the keys hasla (each key once; a text longer than
// 255 bytes is cut to 255).
std::vector<unsigned char> kodujpisownie(const std::vector<HasloPisowni>& hasla);

// The FNV-1a hash of a key.
std::uint32_t hashpisowni(std::string_view klucz);

class Pisownia {
 public:
  struct Odczyt {
    std::string_view pisownia, lemat, kod, gram;
  };

  // Maps the table open on fd; false when it is not a whole table (the
  // object then holds none).
  bool otworz(int fd);
  // Takes the bytes of a table (tests, fuzzing); false as otworz.
  bool wez(std::vector<unsigned char> bajty);
  bool pusta() const { return klucze_ == 0; }

  // Calls f(const Odczyt&) for each reading of klucz, in the table's order;
  // false when the table has no such key.
  template <class F>
  bool szukaj(std::string_view klucz, F&& f) const {
    std::uint32_t od, do_;
    if (!znajdz(klucz, od, do_)) return false;
    for (std::uint32_t i = od; i < do_; ++i) {
      Odczyt o;
      if (odczyt(i, o)) f(o);
    }
    return true;
  }
  bool ma(std::string_view klucz) const {
    std::uint32_t od, do_;
    return znajdz(klucz, od, do_);
  }

 private:
  bool sprawdz();
  bool znajdz(std::string_view klucz, std::uint32_t& od, std::uint32_t& do_) const;
  bool odczyt(std::uint32_t i, Odczyt& o) const;
  bool tekst(std::uint32_t p, std::string_view& t) const;

  Mapa mapa_;
  const unsigned char* kubly_ = nullptr;
  const unsigned char* hasla_ = nullptr;
  const unsigned char* odczyty_ = nullptr;
  const unsigned char* teksty_ = nullptr;
  std::uint32_t klucze_ = 0, kubelki_ = 0, ileodczytow_ = 0, dlteksow_ = 0;
};

}  // namespace kep
