// The forms of a base made from a lexicon: "pisownia.kep". kep99 reads
// every word in lower case, and the importer keeps in the base, for a form
// that the lexicon spells in several ways (po, Po, PO), the readings of one
// spelling only (its case policy), with lemmas in lower case. This table
// keeps every reading of every form of the lexicon in every spelling, with
// lemmas as the lexicon writes them, so that the token filter and the
// library can give a token the readings of its spelling as written
// (Kraków, NATO, Polska), and answer a word from the table instead of the
// pattern search while the dictionary is the one the import made. The base
// itself and the analysis of the other modes stay as they are.
//
// A key is a form as the token filter looks it up: ISO-8859-2, in lower
// case (every capital of ISO-8859-2 that has a small letter), hyphens left
// out. A reading of a key is:
//
//   spelling  the form as the lexicon writes it (its hyphens kept); the key
//             is the spelling in lower case without its hyphens
//   lemma     the lemma as the lexicon writes it (ISO-8859-2)
//   code      the description code, as the base's records give it
//   gram      the grammatical characteristic, as the base's records give it
//
// A spelling is kept as what turns the lemma into it: the number of
// characters cut off the lemma's end, and the text put in their place
// (Kraków -> Krakowa: 2, "owa").
//
// Format (all integers little-endian; texts ISO-8859-2):
//
//   OFFSET        SIZE     FIELD
//        0           8     magic "KEP99PIS"
//        8           4     version: 1
//       12           4     k: the number of keys
//       16           4     s: the number of slots, a power of two above k
//       20           4     r: the number of readings
//       24           4     p: the number of spellings from a lemma
//       28           4     c: the number of (code, gram) pairs
//       32           4     t: the size of the texts in bytes
//       36           4     flags: bit 0 "whole": the table holds every form
//                          the base's dictionary confirms (as the import
//                          made them both); the other bits 0
//       40           4     CRC-32 (zlib's) of bytes 0 to 39
//       44           4     0
//       48         8*s     slots: the number of the key's first reading
//                          plus one (0: an empty slot), the key's FNV-1a
//                          hash (32 bits); a key stands in the first slot
//                          from its hash modulo s on (then s-1, 0, 1, ...)
//                          that is empty or its own
//        .        12*r     readings, a key's together, in its order: the
//                          offset of its lemma's text, its spelling from
//                          the lemma (bit 31: the last reading of its key),
//                          its (code, gram) pair
//        .         8*p     spellings from a lemma: characters cut off, the
//                          offset of the text put in their place
//        .         8*c     (code, gram) pairs: the offsets of their texts
//        .           t     texts: each a length byte and that many bytes
//
// A file whose size, magic, version or header checksum is not this is not
// used; inside a table that passes, every number and offset is checked as
// it is read, and what lies outside counts as absent, so that a damaged
// table can make readings go missing or wrong but never makes a read go
// astray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/mapped_file.h"
#include "common/sizes.h"

namespace kep {

constexpr const char* kPlikPisowni = "pisownia.kep";

// The key of a spelling: in lower case, without its hyphens.
std::string kluczspelling(std::string_view pisownia);

// The FNV-1a hash of a key.
std::uint32_t hashpisowni(std::string_view klucz);

// Encodes a table key by key: klucz(k), then odczyt(...) for each of its
// readings, whose spellings must have k as their key (a reading of another
// key is left out); a key given again, or with no reading, is left out too.
class KoderPisowni {
 public:
  void klucz(std::string_view k);
  void odczyt(std::string_view pisownia, std::string_view lemat, std::string_view kod, std::string_view gram);
  // The table, once all is given: its bytes handed to pisz in order (each
  // part of the encoder freed once written), or all of them; calosc is its
  // "whole" flag.
  void wypisz(bool calosc, const std::function<void(const unsigned char*, std::size_t)>& pisz);
  std::vector<unsigned char> bajty(bool calosc);

 private:
  std::uint32_t tekst(std::string_view t);
  void zamknijklucz();

  std::string klucz_;
  bool otwarty_ = false;
  std::uint32_t pierwszy_ = 0;  // the first reading of the open key
  std::vector<std::pair<std::uint32_t, std::uint32_t>> klucze_;  // (first reading, hash)
  std::vector<unsigned char> odczyty_, teksty_;
  struct Skrot {  // looks texts up by their views, without a string made for each
    using is_transparent = void;
    std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>()(t); }
  };
  std::unordered_map<std::string, std::uint32_t, Skrot, std::equal_to<>> gdzie_;  // text -> offset
  std::unordered_map<std::uint64_t, std::uint32_t> zlematu_, par_;  // spellings from a lemma, (code, gram) pairs
  std::vector<std::pair<std::uint32_t, std::uint32_t>> zlematuw_, parw_;
};

// What a table holds, key by key (tests, small tables).
struct OdczytPisowni {
  std::string_view pisownia, lemat, kod, gram;
};

struct HasloPisowni {
  std::string_view klucz;
  std::vector<OdczytPisowni> odczyty;
};

std::vector<unsigned char> kodujpisownie(const std::vector<HasloPisowni>& hasla, bool calosc = false);

class Pisownia {
 public:
  // A reading as szukaj gives it: the texts are valid during the call.
  struct Odczyt {
    std::string_view pisownia, lemat, kod, gram;
  };

  // Maps the table open on fd; false when it is not a whole table (the
  // object then holds none).
  bool otworz(int fd);
  // Takes the bytes of a table (tests, fuzzing); false as otworz.
  bool wez(std::vector<unsigned char> bajty);
  bool pusta() const { return klucze_ == 0; }
  // The "whole" flag: every form the dictionary the import made confirms.
  bool cala() const { return cala_; }

  // Calls f(const Odczyt&) for each reading of klucz, in the table's order;
  // false when the table has no such key.
  template <class F>
  bool szukaj(std::string_view klucz, F&& f) const {
    std::uint32_t i;
    if (!znajdz(klucz, i)) return false;
    char bufor[256];
    for (;; ++i) {
      Odczyt o;
      bool ostatni = true;
      if (odczyt(i, o, bufor, ostatni)) f(o);
      if (ostatni) break;
    }
    return true;
  }
  bool ma(std::string_view klucz) const {
    std::uint32_t i;
    return znajdz(klucz, i);
  }

 private:
  bool sprawdz();
  bool znajdz(std::string_view klucz, std::uint32_t& pierwszy) const;
  // Reading i into o (its spelling made in bufor); ostatni: whether it is
  // the last of its key (true also for one out of range).
  bool odczyt(std::uint32_t i, Odczyt& o, char (&bufor)[256], bool& ostatni) const;
  bool tekst(std::uint32_t p, std::string_view& t) const;
  bool pisownia(std::uint32_t i, char (&bufor)[256], std::string_view& lemat, std::string_view& wynik) const;

  Mapa mapa_;
  const unsigned char* sloty_ = nullptr;
  const unsigned char* odczyty_ = nullptr;
  const unsigned char* zlematu_ = nullptr;
  const unsigned char* pary_ = nullptr;
  const unsigned char* teksty_ = nullptr;
  std::uint32_t klucze_ = 0, ileslotow_ = 0, ileodczytow_ = 0, ilezlematu_ = 0, ilepar_ = 0, dlteksow_ = 0;
  bool cala_ = false;
};

}  // namespace kep
