#include "dictionary/working_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/builder.h"
#include "base/source_reader.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "tests/dictionary/dictionary_fixture.h"

namespace kep::test {
namespace {

using Pary = std::vector<std::pair<std::string, std::string>>;

// The chain of a working table read from its first slot, checking prev
// against next on the way.
Pary chain(const TablicaRobocza& t) {
  Pary out;
  std::int32_t prev = -1;
  for (std::int32_t e = t.zajete() > 0 ? t.poczatek() : -1; e >= 0; e = t[e].next) {
    EXPECT_EQ(t[e].prev, prev) << "slot " << e;
    out.emplace_back(t[e].haslo, t[e].desc);
    prev = e;
    if (out.size() > static_cast<std::size_t>(kTablica)) break;
  }
  return out;
}

// A distinct headword of letters for every i.
std::string word(int i) {
  std::string w = "w";
  for (int k = 0; k < 4; ++k, i /= 26) w += static_cast<char>('a' + i % 26);
  return w;
}

class WorkingTableTest : public DictionaryTest {
 protected:
  // A build's opening over the dictionary {aaa x, zzz x}: its commit open,
  // and the source line whose example forms the build gives (description s1).
  Wiersz otworzbudowe() {
    writefile(gdzieslow, recs({"aaa x", "zzz x"}));
    z().wsadowy(true);
    slowstart();
    EXPECT_TRUE(z().otwarty());
    EXPECT_EQ(z().rekordy(), 2);
    Wiersz w{};
    strcopy("s1", w.desc);
    return w;
  }
};

TEST_F(WorkingTableTest, InsertsInOrderOnceEach) {
  struct Krok {
    const char* lemma;
    const char* desc;
    Pary chain;
    std::int32_t poczatek;
    std::int32_t zajete;
  };
  const Krok kroki[] = {
      {"kot", "s2", {{"kot", "s2"}}, 0, 1},
      {"kot", "s1", {{"kot", "s1"}, {"kot", "s2"}}, 1, 2},
      {"kot", "s2", {{"kot", "s1"}, {"kot", "s2"}}, 1, 2},
      {"ala", "x", {{"ala", "x"}, {"kot", "s1"}, {"kot", "s2"}}, 2, 3},
      {"zeta", "a", {{"ala", "x"}, {"kot", "s1"}, {"kot", "s2"}, {"zeta", "a"}}, 2, 4},
      {"kot", "s3", {{"ala", "x"}, {"kot", "s1"}, {"kot", "s2"}, {"kot", "s3"}, {"zeta", "a"}}, 2, 5},
  };
  for (const Krok& k : kroki) {
    EXPECT_EQ(dosl(k.lemma, k.desc), 1) << k.lemma << " " << k.desc;
    EXPECT_EQ(chain(tablica()), k.chain) << k.lemma << " " << k.desc;
    EXPECT_EQ(tablica().poczatek(), k.poczatek) << k.lemma << " " << k.desc;
    EXPECT_EQ(tablica().zajete(), k.zajete) << k.lemma << " " << k.desc;
  }
  // Slots in filling order: 0 (kot, s2), 1 (kot, s1), 2 (ala, x), 3 (zeta, a),
  // 4 (kot, s3); the repeated (kot, s2) took none.
  EXPECT_EQ(tablica()[0].next, 4);
  EXPECT_EQ(tablica()[4].prev, 0);
  EXPECT_EQ(tablica()[4].next, 3);
  EXPECT_EQ(tablica()[3].prev, 4);
  EXPECT_EQ(tablica()[3].next, -1);
}

TEST_F(WorkingTableTest, FilledSlotBytes) {
  std::memset(tablica()[0].desc, 'Q', sizeof(Haslo::desc));  // left by an earlier occupant
  ASSERT_EQ(dosl("kot", "s2"), 1);
  const std::string lemma(tablica()[0].haslo, sizeof(Haslo::haslo));
  EXPECT_EQ(lemma, std::string("kot") + '\0' + std::string(27, ' ') + std::string(16, '\0'));
  const std::string desc(tablica()[0].desc, sizeof(Haslo::desc));
  EXPECT_EQ(desc, std::string("s2") + '\0' + std::string(5, ' ') + std::string(17, 'Q'));
  EXPECT_EQ(tablica()[0].next, -1);
  EXPECT_EQ(tablica()[0].prev, -1);
}

TEST_F(WorkingTableTest, PolishHeadwordTakesItsAlphabeticalPlace) {
  for (const char* h : {"mama", "lody", "\xb3o\xb6", "lz"}) ASSERT_EQ(dosl(h, "x"), 1);
  EXPECT_EQ(chain(tablica()), (Pary{{"lody", "x"}, {"lz", "x"}, {"\xb3o\xb6", "x"}, {"mama", "x"}}));
}

TEST_F(WorkingTableTest, RefusesPairsThatDoNotFitARecord) {
  const std::string h30(30, 'a');
  struct Przypadek {
    std::string lemma;
    std::string desc;
    int wynik;
  };
  const Przypadek przypadki[] = {
      {h30, std::string(15, 'b'), 1},  // 30 + 1 + 15 + 1 = 47
      {h30, std::string(16, 'c'), 0},  // one byte too many
      {"kot", std::string(21, 'd'), 1},
      {"kot", std::string(22, 'e'), 0},  // longer than any looked-up description
      {"ko t", "s1", 0},
      {"kot", "s 1", 0},
      {"kot", "", 1},
      {"", "s1", 1},
  };
  for (const Przypadek& p : przypadki) {
    Capture out;
    const std::int32_t przed = tablica().zajete();
    EXPECT_EQ(dosl(p.lemma.c_str(), p.desc.c_str()), p.wynik) << p.lemma << "|" << p.desc;
    EXPECT_EQ(tablica().zajete(), przed + p.wynik) << p.lemma << "|" << p.desc;
    EXPECT_EQ(out.text(), p.wynik ? std::string()
                                  : "\nHasło " + p.lemma + " " + p.desc + " nie mieści się w słowniku - pomijam\n");
  }
}

TEST_F(WorkingTableTest, DoslownikaDescription) {
  const struct {
    const char* desc;
    const char* opis;
  } przypadki[] = {
      {"s1!abc", "s1"},  {"s1 (x)", "s1"}, {"s1(x", "s1"},  {"(ab", "(ab"},
      {"!a", "!a"},      {" a", " a"},     {"", ""},
      {"abcdefghijklmnopqrstuv", "abcdefghijklmnopqrstu"},  // 22 characters cut to 21
  };
  for (const auto& p : przypadki) {
    Wiersz w{};
    strcopy(p.desc, w.desc);
    char opis[kOpis];
    opislinii(w, opis);
    EXPECT_STREQ(opis, p.opis) << p.desc;
    doslownika(z(), w, 1, "", "");  // no example form: no pair
  }
  EXPECT_EQ(tablica().zajete(), 0);
}

TEST_F(WorkingTableTest, DoslownikaHeadword) {
  const struct {
    const char* lemma;
    std::int32_t typ;
    const char* form;
    const char* desc;
    Pary chain;
  } przypadki[] = {
      {"*x", 1, "koty", "s1", {{"koty", "s1"}}},
      {"", 1, "koty", "s1", {{"koty", "s1"}}},
      {"", 1, "koty", "", {{"koty", ""}}},
      {".a", 1, "koty", "s1", {{"kot", "s1"}}},
      {".a", 2, "koty", "s1", {}},  // not a final record
      {".a", 1, "", "s1", {}},      // no example form
  };
  for (const auto& p : przypadki) {
    tablica().wyczysc();
    Wiersz w{};
    strcopy(p.lemma, w.lemma);
    strcopy(p.desc, w.desc);
    doslownika(z(), w, p.typ, p.form, "kot");
    EXPECT_EQ(chain(tablica()), p.chain) << p.lemma << " " << p.typ << " " << p.form;
  }
}

// The 2048th entry of a build merges the table with the dictionary rotated
// at the start, and rotates again so that the build continues on a new,
// empty dictionary.
TEST_F(WorkingTableTest, FullTableDuringBuildMergesAndRotates) {
  const Wiersz w = otworzbudowe();
  for (int i = 0; i < kTablica - 1; ++i) ASSERT_TRUE(doslownika(z(), w, 1, word(i).c_str(), "")) << i;
  EXPECT_EQ(tablica().zajete(), kTablica - 1);
  EXPECT_EQ(dict(), recs({"aaa x", "zzz x"}));
  EXPECT_TRUE(doslownika(z(), w, 1, word(kTablica - 1).c_str(), ""));  // writing stays on
  EXPECT_EQ(tablica().zajete(), 0);
  EXPECT_TRUE(z().otwarty());  // the next commit, over the merged dictionary
  EXPECT_EQ(bak(), recs({"aaa x", "zzz x"}));
  const std::vector<std::string> merged = texts(dict());
  ASSERT_EQ(merged.size(), static_cast<std::size_t>(kTablica + 2));
  EXPECT_EQ(z().rekordy(), kTablica + 2);
  EXPECT_EQ(merged.front(), "aaa x");
  EXPECT_EQ(merged[1], word(0) + " s1");
  EXPECT_EQ(merged.back(), "zzz x");

  EXPECT_TRUE(doslownika(z(), w, 1, "ab", ""));
  ASSERT_EQ(flushslow(), 1);
  const std::vector<std::string> end = texts(dict());
  ASSERT_EQ(end.size(), static_cast<std::size_t>(kTablica + 3));
  EXPECT_EQ(end[1], "ab s1");
  EXPECT_EQ(texts(bak()), merged);
}

// A merge of the full table that cannot be written leaves the dictionary as
// it was and the build goes on from it; only that table's pairs are lost.
TEST_F(WorkingTableTest, FullTableMergeThatFailsDuringBuild) {
  const Wiersz w = otworzbudowe();
  Capture out;
  {
    Awaria a(Operacja::zapis, 1);
    // The merge fails, the rotation after it does not: writing stays on.
    for (int i = 0; i < kTablica; ++i) ASSERT_TRUE(doslownika(z(), w, 1, word(i).c_str(), "")) << i;
  }
  EXPECT_EQ(out.text(),
            std::string("\nBłąd zapisu słownika ") + gdzieslow + " - nowe hasła pominięte, słownik bez zmian\n");
  EXPECT_EQ(tablica().zajete(), 0);
  EXPECT_TRUE(z().otwarty());
  EXPECT_FALSE(exists(gdzieslowbak));
  EXPECT_EQ(dict(), recs({"aaa x", "zzz x"}));
  EXPECT_TRUE(doslownika(z(), w, 1, "ab", ""));
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(dict(), recs({"aaa x", "ab s1", "zzz x"}));
}

// A rotation that fails after the merge of the full table ends dictionary
// writing for the rest of the build: doslownika says so, the merged pairs
// stay, and no commit is left open.
TEST_F(WorkingTableTest, FullTableRotationThatFailsDuringBuild) {
  const Wiersz w = otworzbudowe();
  for (int i = 0; i < kTablica - 1; ++i) ASSERT_TRUE(doslownika(z(), w, 1, word(i).c_str(), "")) << i;
  Capture out;
  bool dalej;
  {
    // The merge's index and the lock file open, the next commit's temporary
    // file does not.
    Awaria a(Operacja::otwarcie, 3);
    dalej = doslownika(z(), w, 1, word(kTablica - 1).c_str(), "");
  }
  EXPECT_FALSE(dalej);
  EXPECT_EQ(out.text(), std::string("\nNie mogę utworzyć słownika ") + gdzieslow + "\n");
  EXPECT_FALSE(z().otwarty());
  EXPECT_FALSE(z().blokada().mam());
  EXPECT_FALSE(exists(scratch.path("slow98.tmp")));
  EXPECT_EQ(tablica().zajete(), 0);
  EXPECT_EQ(texts(dict()).size(), static_cast<std::size_t>(kTablica + 2));
  EXPECT_EQ(bak(), recs({"aaa x", "zzz x"}));
}

// Confirmations in the analyser never write past the table: the 2049th
// merges the table into the dictionary first, quietly, and every pair stays
// findable.
TEST_F(WorkingTableTest, ConfirmationIntoFullTableMergesEarly) {
  writefile(gdzieslow, recs({"aaa x"}));
  z().wsadowy(true);
  {
    Capture out;
    slowstart1();
  }
  z().zmieniony(true);
  Capture out;
  for (int i = 0; i <= kTablica; ++i) ASSERT_EQ(dosl(word(i).c_str(), "s1"), 1) << i;
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(tablica().zajete(), 1);
  EXPECT_EQ(texts(bak()), std::vector<std::string>{"aaa x"});
  EXPECT_EQ(texts(dict()).size(), static_cast<std::size_t>(kTablica + 1));
  EXPECT_EQ(wyszukiwanie().ile(), kTablica + 1);
  EXPECT_FALSE(z().nowy());
  EXPECT_EQ(lookup("aaa", "x"), 1);
  for (int i = 0; i <= kTablica; ++i) EXPECT_EQ(lookup(word(i), "s1"), 1) << i;
  EXPECT_EQ(lookup(word(kTablica + 1), "s1"), 0);

  // Leaving the analyser menu merges the last pair too.
  ASSERT_EQ(changeslow(), 1);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(texts(dict()).size(), static_cast<std::size_t>(kTablica + 2));
}

// A writer given no lookup dictionary (the session's before the analyser
// opens a base) maps none: the opening only counts, and the early merge of
// a full table reopens nothing; the pairs are all merged.
TEST_F(WorkingTableTest, WriterWithoutALookupDictionary) {
  writefile(gdzieslow, recs({"aaa x"}));
  z().wyszukiwanie(nullptr);
  z().wsadowy(true);
  {
    Capture out;
    slowstart1();
    EXPECT_EQ(out.text(), "Liczba hasel = 1\n");
  }
  EXPECT_TRUE(z().wczytany());
  EXPECT_EQ(z().rekordy(), 1);
  EXPECT_EQ(wyszukiwanie().ile(), 0);
  for (int i = 0; i <= kTablica; ++i) ASSERT_EQ(dosl(word(i).c_str(), "s1"), 1) << i;
  EXPECT_EQ(tablica().zajete(), 1);
  EXPECT_EQ(wyszukiwanie().ile(), 0);
  EXPECT_EQ(texts(dict()).size(), static_cast<std::size_t>(kTablica + 1));
  ASSERT_EQ(changeslow(), 1);
  ASSERT_EQ(flushslow(), 1);
  EXPECT_EQ(texts(dict()).size(), static_cast<std::size_t>(kTablica + 2));
  EXPECT_EQ(texts(bak()).size(), static_cast<std::size_t>(kTablica + 1));
}

}  // namespace
}  // namespace kep::test
