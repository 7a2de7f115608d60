// The readings of a token by its spelling as written: its key in the table
// of spellings, and the analysis's results put right by a small table.
#include "analysis/letter_case.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/resident_base.h"
#include "dictionary/resident_dictionary.h"

namespace kep {
namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(PisowniaSlowaTest, KeyOfAToken) {
  const std::string dlugie(30, 'a'), ogonki(30, '\xB1');  // ą in ISO-8859-2
  std::string ogonki8;
  for (int i = 0; i < 30; ++i) ogonki8 += u8(u8"ą");
  const struct {
    std::string slowo;
    bool utf8;
    bool dobry;
    std::string klucz, jak;
    bool inny;
  } przypadki[] = {
      {u8(u8"Kraków"), true, true, "kraków", "Kraków", true},
      {"Kraków", false, true, "kraków", "Kraków", true},
      {u8(u8"kraków"), true, true, "kraków", "kraków", false},
      {u8(u8"ŁÓDŹ"), true, true, "łódź", "ŁÓDŹ", true},
      {u8(u8"Müller"), true, true, "müller", "Müller", true},
      {"\xC4", false, true, "\xE4", "\xC4", true},  // Ä in ISO-8859-2, a bad lead byte in UTF-8
      {"e-mail", true, true, "email", "e-mail", true},
      {"a/b", false, true, "ab", "a/b", true},
      {"A-Z", true, true, "az", "A-Z", true},
      {dlugie, true, true, dlugie, dlugie, false},
      {ogonki8, true, true, ogonki, ogonki, false},
      {dlugie.substr(1) + "-", true, true, dlugie.substr(1), dlugie.substr(1) + "-", true},
      // Characters ISO-8859-2 has no byte for.
      {u8(u8"mañana"), true, false, "", "", false},
      {u8(u8"€uro"), true, false, "", "", false},
      {u8(u8"Ελλάδα"), true, false, "", "", false},
      // Longer than 30 characters, hyphens counted.
      {dlugie + "a", true, false, "", "", false},
      {dlugie + "a", false, false, "", "", false},
      {ogonki8 + u8(u8"ą"), true, false, "", "", false},
      {dlugie + "-", true, false, "", "", false},
      // Malformed UTF-8.
      {"\x80" "abc", true, false, "", "", false},
      {"ab\xC4", true, false, "", "", false},
      {"\xC4" "a", true, false, "", "", false},
      {"\xC1\xA1", true, false, "", "", false},  // "a" in two bytes
      {"\xC0\xAF", true, false, "", "", false},
      {"\xC4", true, false, "", "", false},
      // No letter at all.
      {"", true, false, "", "", false},
      {"-", false, false, "", "", false},
      {"/-", true, false, "", "", false},
  };
  for (const auto& p : przypadki) {
    char klucz[kForma], jak[kForma];
    bool inny = !p.inny;
    const bool dobry = kluczpisowni(p.slowo, p.utf8, klucz, jak, &inny);
    EXPECT_EQ(dobry, p.dobry) << p.slowo << (p.utf8 ? " (UTF-8)" : " (ISO-8859-2)");
    if (!dobry || !p.dobry) continue;
    EXPECT_EQ(std::string(klucz), p.klucz) << p.slowo;
    EXPECT_EQ(std::string(jak), p.jak) << p.slowo;
    EXPECT_EQ(inny, p.inny) << p.slowo;
  }
}

// One interpretation as the analysis stores it.
Interpretacja czyt(const char* haslo, const char* desc, const char* gram, char mark = '+', const char* split = "",
                   bool naj = false) {
  Interpretacja w{};
  std::strcpy(w.form, "x");
  std::strcpy(w.haslo, haslo);
  std::strcpy(w.desc, desc);
  std::strcpy(w.gram, gram);
  std::strcpy(w.split, split);
  w.mark = mark;
  w.naj = naj;
  return w;
}

std::string pokaz(const Interpretacja& w) {
  std::string s = std::string(w.haslo) + "|" + w.desc + "|" + w.gram + "|" + w.mark;
  if (w.split[0] != '\0') s += "|split " + std::string(w.split);
  if (w.naj) s += "|naj";
  return s;
}

class WedlugPisowniTest : public ::testing::Test {
 protected:
  WedlugPisowniTest() {
    const std::vector<HasloPisowni> hasla = {
        {"polska", {{"Polska", "Polska", "subst0", "subst:f"}, {"polska", "polski", "adj", "adj:f"}}},
        {"kraków", {{"Kraków", "Kraków", "subst", "subst:m3"}}},
        {"nato", {{"NATO", "NATO", "subst", "subst:n"}, {"Nato", "Nato", "brev", "brev:npun"}}},
        {"lot", {{"LOT", "LOT", "subst", "subst:m3"}, {"lot", "lot", "subst", "subst:m3"}, {"Lot", "Lot", "subst", "subst:m1"}}},
        {"email", {{"e-mail", "e-mail", "subst", "subst:m3"}}},
        {"np", {{"np", "na przykład", "brev", "brev:pun"}}},
    };
    EXPECT_TRUE(p_.wez(kodujpisownie(hasla)));
  }

  // The analysis of jak after the table put it right, from the given
  // interpretations.
  std::vector<std::string> popraw(const std::string& jak, const std::vector<Interpretacja>& przed,
                                  bool ignoruj = false) {
    char klucz[kForma], jakp[kForma];
    EXPECT_TRUE(kluczpisowni(jak, false, klucz, jakp)) << jak;
    a_.ilewyn = 0;
    for (const Interpretacja& w : przed) a_.wynik[static_cast<std::size_t>(a_.ilewyn++)] = w;
    wedlugpisowni(p_, a_, klucz, jakp, ignoruj);
    std::vector<std::string> v;
    for (int i = 0; i < a_.ilewyn; ++i) v.push_back(pokaz(a_.wynik[static_cast<std::size_t>(i)]));
    return v;
  }

  Pisownia p_;
  Baza baza_;
  Slownik slownik_;
  Analiza a_{baza_, slownik_};
};

using V = std::vector<std::string>;

TEST_F(WedlugPisowniTest, TheSpellingAsWrittenElseInLowerCaseElseEveryOther) {
  // The base's readings of every spelling, lemmas in lower case.
  const std::vector<Interpretacja> polska = {czyt("polska", "subst0", "subst:f"), czyt("polski", "adj", "adj:f")};
  const std::vector<Interpretacja> lot = {czyt("lot", "subst", "subst:m3"), czyt("lot", "subst", "subst:m1")};
  const std::vector<Interpretacja> email = {czyt("e-mail", "subst", "subst:m3")};
  const struct {
    const char* jak;
    std::vector<Interpretacja> przed;
    bool ignoruj;
    V po;
  } przypadki[] = {
      {"Polska", polska, false, {"Polska|subst0|subst:f|+"}},
      {"polska", polska, false, {"polski|adj|adj:f|+"}},
      {"POLSKA", polska, false, {"polski|adj|adj:f|+"}},
      {"POLSKA", polska, true, {"Polska|subst0|subst:f|+", "polski|adj|adj:f|+"}},
      {"polska", polska, true, {"Polska|subst0|subst:f|+", "polski|adj|adj:f|+"}},
      {"LOT", lot, false, {"LOT|subst|subst:m3|+"}},
      {"Lot", lot, false, {"Lot|subst|subst:m1|+"}},
      {"lOt", lot, false, {"lot|subst|subst:m3|+"}},
      {"lot", lot, true, {"LOT|subst|subst:m3|+", "lot|subst|subst:m3|+", "Lot|subst|subst:m1|+"}},
      // No spelling as written nor in lower case: all the others.
      {"KRAKÓW", {czyt("kraków", "subst", "subst:m3")}, false, {"Kraków|subst|subst:m3|+"}},
      {"kraków", {czyt("kraków", "subst", "subst:m3")}, false, {"Kraków|subst|subst:m3|+"}},
      {"nAtO", {}, false, {"NATO|subst|subst:n|+", "Nato|brev|brev:npun|+"}},
      // Hyphens count as written.
      {"e-mail", email, false, {"e-mail|subst|subst:m3|+"}},
      {"E-MAIL", email, false, {"e-mail|subst|subst:m3|+"}},
      {"email", email, false, {}},
      {"EMAIL", email, true, {}},
      {"e/mail", email, true, {}},
      // The lexicon's lemma with its blank, for the base's headword with '~'.
      {"Np", {czyt("na~przykład", "brev", "brev:pun")}, false, {"na przykład|brev|brev:pun|+"}},
  };
  for (const auto& p : przypadki) EXPECT_EQ(popraw(p.jak, p.przed, p.ignoruj), p.po) << p.jak << " " << p.ignoruj;
  // The table's readings carry the key as their form.
  popraw("Polska", polska);
  EXPECT_STREQ(a_.wynik[0].form, "polska");
}

TEST_F(WedlugPisowniTest, WhatTheLexiconDoesNotAccountForStaysAfter) {
  const std::vector<Interpretacja> przed = {
      czyt("polskać", "v", "fin", '-'),                       // a proposal
      czyt("polska", "subst0", "subst:f"),                   // the lexicon's
      czyt("polsk", "n", "subst:f"),                         // a user's pair
      czyt("polska", "subst0", "subst:f", '+', "*ż"),         // of a cut-off ending
      czyt("polska", "subst0", "subst:f", '+', "", true),    // of the naj rule
      czyt("polski", "adj", "adj:f"),                        // the lexicon's, of another spelling
      czyt("polski", "adj", "adj:m"),                        // a gram the lexicon does not give it
  };
  EXPECT_EQ(popraw("Polska", przed), (V{"Polska|subst0|subst:f|+", "polsk|n|subst:f|+",
                                        "polska|subst0|subst:f|+|split *ż", "polska|subst0|subst:f|+|naj",
                                        "polski|adj|adj:m|+", "polskać|v|fin|-"}));
  // A user's pair for "email", which the table gives nothing of its own.
  EXPECT_EQ(popraw("email", {czyt("e-mail", "subst", "subst:m3"), czyt("email", "subst", "subst:m3")}),
            (V{"email|subst|subst:m3|+"}));
}

TEST_F(WedlugPisowniTest, KeysTheTableLacksAndAnEmptyAnalysis) {
  const std::vector<Interpretacja> dom = {czyt("dom", "subst", "subst:m3"), czyt("domy", "x", "y", '-')};
  for (bool ignoruj : {false, true}) {
    EXPECT_EQ(popraw("Dom", dom, ignoruj), (V{"dom|subst|subst:m3|+", "domy|x|y|-"}));
    EXPECT_STREQ(a_.wynik[0].form, "x");
    EXPECT_EQ(popraw("DOM", {}, ignoruj), V{});
  }
  // A word the analysis was not asked of gets the table's readings.
  EXPECT_EQ(popraw("KRAKÓW", {}), V{"Kraków|subst|subst:m3|+"});
}

TEST_F(WedlugPisowniTest, NeverPastTheCapacity) {
  // An analysis full to its capacity, and three readings of the table.
  for (int pojemnosc : {1, 3, 4}) {
    SCOPED_TRACE(pojemnosc);
    a_.ustawpojemnosc(pojemnosc);
    std::vector<Interpretacja> przed;
    V po = {"LOT|subst|subst:m3|+", "lot|subst|subst:m3|+", "Lot|subst|subst:m1|+"};
    for (int i = 0; i < pojemnosc; ++i) {
      const std::string h = "p" + std::to_string(i);
      przed.push_back(czyt(h.c_str(), "x", "y", '-'));
      po.push_back(h + "|x|y|-");
    }
    po.resize(static_cast<std::size_t>(pojemnosc));
    EXPECT_EQ(popraw("lot", przed, true), po);
    EXPECT_EQ(a_.wynik.size(), static_cast<std::size_t>(pojemnosc));
  }
}

}  // namespace
}  // namespace kep
