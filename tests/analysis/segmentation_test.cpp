#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "base/source_reader.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/working_table.h"
#include "tests/analysis/mala_baza.h"

namespace kep {
namespace {

using test::MalaBaza;
using test::Wpis;
using Pary = std::vector<std::pair<std::string, std::string>>;

TEST(FormtowierszTest, KeyAndPrefix) {
  const std::string k30 = "abcdefghijklmnopqrstuvwxyzabcd";
  struct {
    const char* form;
    const char* marker;
    int n;
    const char* znaki;
    int dlugznak;
    std::string przedr, key;
  } cases[] = {
      {"bado", "(", 0, "(", 1, "", "(bado"},
      {"bado", "", 0, "", 0, "", "bado"},
      {"bado", "C", 3, "C", 1, "bad", "Co"},
      {"bado", "-.", 4, "-.", 2, "bado", "-."},
      {"bado", "", 4, "", 0, "bado", ""},
      {"żółw", ".V", 2, ".V", 2, "żó", ".Vłw"},
      // Marker and ending are cut to 22 characters together.
      {k30.c_str(), "(", 0, "(", 1, "", "(" + k30.substr(0, 21)},
      {k30.c_str(), "-.", 5, "-.", 2, k30.substr(0, 5), "-." + k30.substr(5, 20)},
  };
  MalaBaza b;
  Analiza& a = b.analiza();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.marker + " " + std::to_string(c.n));
    strcopy("stale", a.fhaslowa);
    formtowiersz(a, c.form, c.marker, c.n);
    EXPECT_STREQ(a.znaki, c.znaki);
    EXPECT_EQ(a.dlugznak, c.dlugznak);
    EXPECT_EQ(a.przedr, c.przedr);
    EXPECT_EQ(a.klucz, c.key);
    EXPECT_STREQ(a.fhaslowa, "");
  }
}

TEST(JestsamoTest, VowelsGiveOneOthersTheirOwnCode) {
  for (int c : std::initializer_list<int>{'a', 'e', 'i', 'o', 'u', 'y', 0xB1, 0xEA, 0xF3}) EXPECT_EQ(jestsamo(c), 1) << c;
  for (int c : std::initializer_list<int>{'b', 'A', 'E', 'O', 0xB3 /* ł */, 0xA1 /* Ą */, 0xD3 /* Ó */, ' '}) EXPECT_EQ(jestsamo(c), c) << c;
}

// Each key gets one final record whose description carries the key in its
// second part (gram) and whose pattern gives the prefix followed by "X"
// (lemma), so that the interpretations show which keys were walked, in
// which order, with which prefixes.
void klucze(MalaBaza& b, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    std::string marker = k.substr(0, k.find_first_not_of("(V-.C"));
    if (k[0] == '(') marker = "(";
    b.run(k, {{"s " + k, marker + "X"}});
  }
}

// The keys no form is ever looked up under, as decoys.
const std::vector<std::string> kNigdy = {"-.ado", ".Vado", "-Vado", ".Cado", "-Cado", "Cbado", "-bado", ""};

TEST(AnalizujTest, KeysOfBadoInOrderWithTheirPrefixes) {
  MalaBaza b;
  const Pary want = {
      {"(bado", "X"},   {"Vbado", "X"},  {"bado", "X"},   {"-ado", "bX"},  {".ado", "bX"},
      {"Cado", "bX"},   {"ado", "bX"},   {"Vdo", "baX"},  {".Vdo", "baX"}, {"-Vdo", "baX"},
      {"-.do", "baX"},  {"do", "baX"},   {"-do", "baX"},  {".do", "baX"},  {"Co", "badX"},
      {".Co", "badX"},  {"-Co", "badX"}, {"-.o", "badX"}, {"o", "badX"},   {"-o", "badX"},
      {".o", "badX"},   {"V", "badoX"},  {".V", "badoX"}, {"-V", "badoX"}, {"-.", "badoX"},
  };
  std::vector<std::string> keys = kNigdy;
  for (const auto& [k, l] : want) keys.push_back(k);
  klucze(b, keys);
  b.nowyslowo("bado", 0, 1);
  test::Capture screen;
  EXPECT_EQ(analizuj(b.analiza(), "bado", ""), 0);
  EXPECT_EQ(test::gramlemma(b.analiza()), want);
  EXPECT_EQ(b.analiza().poziom, -1);
}

TEST(AnalizujTest, OneLetterFormYieldsSixKeys) {
  const std::pair<const char*, Pary> cases[] = {
      {"a", {{"(a", "X"}, {"Va", "X"}, {"a", "X"}, {"-", "aX"}, {".", "aX"}, {"V", "aX"}}},
      {"b", {{"(b", "X"}, {"Vb", "X"}, {"b", "X"}, {"-", "bX"}, {".", "bX"}, {"C", "bX"}}},
  };
  for (const auto& [form, want] : cases) {
    SCOPED_TRACE(form);
    MalaBaza b;
    klucze(b, {"(a", "Va", "a", "(b", "Vb", "b", "-", ".", "V", "C", "-.", ".V", "-V", ".C", "-C", ""});
    b.nowyslowo(form, 0, 1);
    test::Capture screen;
    EXPECT_EQ(analizuj(b.analiza(), form, ""), 0);
    EXPECT_EQ(test::gramlemma(b.analiza()), want);
  }
}

TEST(AnalizujTest, AcceptedProposalStopsTheSearch) {
  MalaBaza b;
  klucze(b, {"bado", "do", "-o"});
  b.nowyslowo("bado", 0, 0);
  b.analiza().bezslow = 0;
  test::Keyboard kbd("\ny\n");
  test::Capture screen;
  EXPECT_EQ(analizuj(b.analiza(), "bado", ""), 1);
  // bado declined, do accepted; -o, a later key, is never walked.
  EXPECT_EQ(test::gramlemma(b.analiza()), (Pary{{"bado", "X"}, {"do", "baX"}}));
  EXPECT_EQ(b.analiza().poziom, -1);
}

// A try computes its key's hash and slot from the form's pieces, without
// building the key: a key of every split of a long form must be found
// where the key's own hash puts it (its filter hash at depth 0), and an
// absent key inside a derivation must count the chain of the slot that
// hash() gives the whole key. The form's keys are cut to 22 characters;
// its key "ppecu" falls into the last slot.
TEST(AnalizujTest, KeysComputedFromTheFormsPiecesAreTheWholeKeys) {
  const std::string forma = "smkctksziwiasgszedmdommzppecu";
  const int L = static_cast<int>(forma.size());
  const char* const znaczniki[] = {"(", "V", "", "-", ".", "C", ".V", "-V", ".C", "-C", "-."};
  // Every key any try of the form could build, by its slot.
  MalaBaza pusta;
  Analiza& a = pusta.analiza();
  std::map<int, std::set<std::string>> wslocie;
  for (const char* z : znaczniki)
    for (int n = 0; n <= L; ++n) {
      formtowiersz(a, forma.c_str(), z, n);
      wslocie[hash(a.klucz)].insert(a.klucz);
    }
  // Keys the form is certainly tried under: "(" at 0, "" at every split,
  // "-" and "." after the first letter, "-." after the second.
  std::vector<std::string> proby;
  auto dodaj = [&](const char* z, int od, int dokad) {
    for (int n = od; n <= dokad; ++n) {
      formtowiersz(a, forma.c_str(), z, n);
      proby.push_back(a.klucz);
    }
  };
  dodaj("(", 0, 0);
  dodaj("", 0, L - 1);
  dodaj("-", 1, L - 1);
  dodaj(".", 1, L - 1);
  dodaj("-.", 2, L);
  ASSERT_NE(std::find(proby.begin(), proby.end(), "ppecu"), proby.end());
  ASSERT_EQ(hash("ppecu"), kModul);
  ASSERT_EQ(wslocie[kModul].size(), 1u);
  // The reads of a derivation's nested search of the form, with n more
  // records in the chain of slot: the word is the form with its last
  // letter made "q", whose key "q" derives the form.
  const std::string slowo = forma.substr(0, forma.size() - 1) + "q";
  auto odczyty = [&](int slot, int n) {
    MalaBaza b;
    b.run("q", {{"s x", "u", 2, ""}});
    b.lancuch(slot, n);
    b.nowyslowo(slowo.c_str(), 0, 1);
    test::Capture screen;
    b.analiza().poziom = -1;
    analizuj(b.analiza(), slowo.c_str(), "");
    return b.analiza().odczyty;
  };
  const long bez = odczyty(0, 0);
  for (const std::string& k : proby) {
    SCOPED_TRACE(k);
    const int slot = hash(k.c_str());
    {
      MalaBaza b;
      b.run(k, {{"", ""}});  // no desc: a key of 22 characters ends at its first byte
      b.nowyslowo(forma.c_str(), 0, 1);
      test::Capture screen;
      b.analiza().poziom = -1;
      analizuj(b.analiza(), forma.c_str(), "");
      EXPECT_EQ(b.analiza().ilewyn, 1);
    }
    if (slot == hash("q")) continue;
    // Each key of the slot that is tried reads its chain once: at least the
    // certain tries of the slot, at most every key of the form in it (keys
    // longer than 11 characters share their slot with the keys that differ
    // from them only in their first characters).
    const long wiecej = odczyty(slot, 100) - bez;
    const long razy = wiecej / 100;
    EXPECT_EQ(wiecej % 100, 0);
    EXPECT_GE(razy, std::count_if(proby.begin(), proby.end(), [&](const std::string& x) { return hash(x.c_str()) == slot; }));
    EXPECT_LE(razy, static_cast<long>(wslocie[slot].size()));
  }
}

TEST(AnalizujTest, EmptyFormTriesNoKey) {
  MalaBaza b;
  klucze(b, {"(", "V", "", "-", ".", "C"});
  b.nowyslowo("", 0, 1);
  EXPECT_EQ(analizuj(b.analiza(), "", ""), 0);
  EXPECT_EQ(b.analiza().ilewyn, 0);
  EXPECT_EQ(b.analiza().poziom, -1);
}

}  // namespace
}  // namespace kep
