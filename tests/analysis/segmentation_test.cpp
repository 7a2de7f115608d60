#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "base/source_reader.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/working_table.h"
#include "tests/analysis/mala_baza.h"

namespace kep {
namespace {

using test::A;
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
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.marker + " " + std::to_string(c.n));
    strcopy("stale", A().fhaslowa);
    formtowiersz(A(), c.form, c.marker, c.n);
    EXPECT_STREQ(A().znaki, c.znaki);
    EXPECT_EQ(A().dlugznak, c.dlugznak);
    EXPECT_EQ(A().przedr, c.przedr);
    EXPECT_EQ(A().klucz, c.key);
    EXPECT_STREQ(A().fhaslowa, "");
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
  test::nowyslowo("bado", 0, 1);
  test::Capture screen;
  EXPECT_EQ(analizuj(A(), "bado", ""), 0);
  EXPECT_EQ(test::gramlemma(), want);
  EXPECT_EQ(A().poziom, -1);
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
    test::nowyslowo(form, 0, 1);
    test::Capture screen;
    EXPECT_EQ(analizuj(A(), form, ""), 0);
    EXPECT_EQ(test::gramlemma(), want);
  }
}

TEST(AnalizujTest, AcceptedProposalStopsTheSearch) {
  MalaBaza b;
  klucze(b, {"bado", "do", "-o"});
  test::nowyslowo("bado", 0, 0);
  A().bezslow = 0;
  test::Keyboard kbd("\ny\n");
  test::Capture screen;
  EXPECT_EQ(analizuj(A(), "bado", ""), 1);
  // bado declined, do accepted; -o, a later key, is never walked.
  EXPECT_EQ(test::gramlemma(), (Pary{{"bado", "X"}, {"do", "baX"}}));
  EXPECT_EQ(A().poziom, -1);
}

TEST(AnalizujTest, EmptyFormTriesNoKey) {
  MalaBaza b;
  klucze(b, {"(", "V", "", "-", ".", "C"});
  test::nowyslowo("", 0, 1);
  EXPECT_EQ(analizuj(A(), "", ""), 0);
  EXPECT_EQ(A().ilewyn, 0);
  EXPECT_EQ(A().poziom, -1);
}

}  // namespace
}  // namespace kep
