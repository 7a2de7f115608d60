// The check that an opened base answers every key as the walk of its hash
// chain does, whether its key index was built at the opening or taken from
// the base's index file: a stale index taken would answer some key
// otherwise.
#pragma once

#include <cstring>
#include <string>

#include "base/record_store.h"
#include "base/resident_base.h"

namespace kep::test {

// "" when every key of the records, and every shorter beginning of it,
// gets from the index the head and the count the walk gives; else the
// first key that does not.
inline std::string inaczejnizprzejscie(const Baza& b) {
  Rekord r;
  for (long n = 0; n < b.ile(); ++n) {
    b.wez(n, r);
    char key[kPoleKey + 1];
    std::memcpy(key, r.key(), kPoleKey);
    key[kPoleKey] = '\0';
    for (std::size_t d = std::strlen(key); d > 0; key[--d] = '\0') {
      const Baza::Szukanie x = b.szukaj(key), y = b.przejdz(key);
      if (x.glowa != y.glowa || x.odczyty != y.odczyty) return key;
    }
  }
  return "";
}

}  // namespace kep::test
