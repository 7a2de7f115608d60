// Pair-by-pair checks of a dictionary file left by the real program: the
// (headword, description) pairs of its records, read as the lookup splits
// them, and the test that it holds every pair it held before a fault.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "tests/support/scratch.h"

namespace kep::test {

using Pary = std::vector<std::pair<std::string, std::string>>;

// n in letters: a, b, ..., z, ba, bb, ...
inline std::string kod(int n) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n > 0);
  return s;
}

// A base source of `lines` final lines with `forms` example forms each; the
// headword of a form is "<stem><number>", its code m1. Adds the pairs the
// build hands to the dictionary to *pary.
inline std::string zrodlo(const std::string& stem, int lines, int forms, Pary* pary) {
  std::string src = "% generated\n";
  for (int i = 0; i < lines; ++i) {
    const std::string ending = "x" + kod(i);
    src += ";-" + ending + ";m1 D.lp;-;";
    for (int j = 0; j < forms; ++j) {
      const std::string head = stem + kod(i * forms + j);
      src += head + ending + " ";
      pary->push_back({head, "m1"});
    }
    src += "/\n";
  }
  return src;
}

// The records of a dictionary file, split into headword and description.
inline Pary rekordy(const std::string& bytes) {
  Pary out;
  for (std::size_t p = 0; p + kSlowRekord <= bytes.size(); p += kSlowRekord) {
    std::string rec(bytes.data() + p, strnlen(bytes.data() + p, kSlowRekord));
    const std::size_t b1 = rec.find(' ');
    const std::size_t b2 = b1 == std::string::npos ? b1 : rec.find(' ', b1 + 1);
    out.push_back({rec.substr(0, b1), b1 == std::string::npos ? "" : rec.substr(b1 + 1, b2 == std::string::npos ? b2 : b2 - b1 - 1)});
  }
  return out;
}

// The dictionary file of pairs, sorted as the program sorts them.
inline std::string slownik(Pary pary) {
  std::sort(pary.begin(), pary.end(), [](const auto& a, const auto& b) {
    const int h = stringcmp(a.first.c_str(), b.first.c_str());
    return h < 0 || (h == 0 && stringcmp(a.second.c_str(), b.second.c_str()) < 0);
  });
  std::string bytes;
  for (const auto& p : pary) {
    std::string rec = p.first + " " + p.second;
    rec.resize(kSlowRekord, '\0');
    bytes += rec;
  }
  return bytes;
}

// The dictionary in dir (the file the next rotation would move, not the
// backup) is whole records, sorted, and holds every pair of `stare`, and,
// when `wszystkie`, every pair of `nowe` too.
inline void sprawdzslownik(const std::string& dir, const Pary& stare, const Pary& nowe, bool wszystkie) {
  ASSERT_TRUE(exists(dir + "/slow98.kep")) << "no dictionary left, only its backup";
  const std::string bytes = readfile(dir + "/slow98.kep");
  ASSERT_EQ(bytes.size() % kSlowRekord, 0u);
  Pary rec = rekordy(bytes);
  for (std::size_t i = 1; i < rec.size(); ++i) {
    const int h = stringcmp(rec[i - 1].first.c_str(), rec[i].first.c_str());
    ASSERT_TRUE(h < 0 || (h == 0 && stringcmp(rec[i - 1].second.c_str(), rec[i].second.c_str()) < 0))
        << "records " << i << " and " << i + 1 << " out of order";
  }
  std::sort(rec.begin(), rec.end());
  for (const auto& p : stare)
    ASSERT_TRUE(std::binary_search(rec.begin(), rec.end(), p)) << p.first << " " << p.second << " lost";
  if (!wszystkie) return;
  for (const auto& p : nowe)
    ASSERT_TRUE(std::binary_search(rec.begin(), rec.end(), p)) << p.first << " " << p.second << " missing";
}

}  // namespace kep::test
