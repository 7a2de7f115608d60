// The bounded memo: what it keeps is found as it was kept, through the
// growth of its table and of its arena; once the arena holds its limit it
// keeps nothing more, and what it kept is still found. The shared memo
// bounds each of its parts the same way.
#include "common/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kep {
namespace {

std::string klucz(int i) { return "k" + std::to_string(i); }
std::string wartosc(int i) { return std::string(static_cast<std::size_t>(i % 7), 'v') + std::to_string(i); }

TEST(MemoTest, AValueExactlyAtTheLimitIsKeptAndNothingAfterIt) {
  for (std::size_t limit : {9, 10}) {
    SCOPED_TRACE(limit);
    Memo m(limit);
    std::string_view v;
    EXPECT_FALSE(m.znajdz("abc", v));
    m.zapisz("abc", "defghij");  // 10 bytes with its key
    const bool zmiesci = limit == 10;
    EXPECT_EQ(m.znajdz("abc", v), zmiesci);
    if (zmiesci) {
      EXPECT_EQ(v, "defghij");
    }
    // Two bytes more: beyond a full arena, within one that refused the ten.
    m.zapisz("x", "y");
    EXPECT_EQ(m.znajdz("x", v), !zmiesci);
    EXPECT_EQ(m.ile(), 1u);
  }
}

// Far more entries than the first table holds, and a value longer than a
// block of the arena: every value stays where it was kept, so a view found
// first still reads it after all the rest were kept.
TEST(MemoTest, KeptValuesAreFoundUntilTheLimitAndNeverMove) {
  constexpr std::size_t kLimit = std::size_t{4} << 20;
  const std::string duza(std::size_t{3} << 19, 'd');  // 1.5 MB
  Memo m(kLimit);
  m.zapisz("duza", duza);
  std::string_view pierwsza;
  ASSERT_TRUE(m.znajdz("duza", pierwsza));
  std::size_t zajete = 4 + duza.size();
  int ile = 0;
  for (; zajete + klucz(ile).size() + wartosc(ile).size() <= kLimit; ++ile) {
    m.zapisz(klucz(ile), wartosc(ile));
    zajete += klucz(ile).size() + wartosc(ile).size();
  }
  ASSERT_GT(ile, 100000);
  // The rest of the arena to the byte, then nothing more.
  const std::string reszta(kLimit - zajete - 1, 'r');
  m.zapisz("r", reszta);
  EXPECT_EQ(m.ile(), static_cast<std::size_t>(ile) + 2);
  for (int i = ile; i < ile + 100; ++i) m.zapisz(klucz(i), wartosc(i));
  m.zapisz("z", "");
  EXPECT_EQ(m.ile(), static_cast<std::size_t>(ile) + 2);
  std::string_view v;
  for (int i = 0; i < ile; ++i) {
    ASSERT_TRUE(m.znajdz(klucz(i), v)) << i;
    ASSERT_EQ(v, wartosc(i)) << i;
  }
  ASSERT_TRUE(m.znajdz("r", v));
  EXPECT_EQ(v, reszta);
  for (int i = ile; i < ile + 100; ++i) EXPECT_FALSE(m.znajdz(klucz(i), v)) << i;
  EXPECT_FALSE(m.znajdz("z", v));
  EXPECT_EQ(pierwsza, duza);
  // A key kept once keeps its first value.
  m.wyczysc();
  m.zapisz("a", "1");
  m.zapisz("a", "2");
  ASSERT_TRUE(m.znajdz("a", v));
  EXPECT_EQ(v, "1");
  EXPECT_EQ(m.ile(), 1u);
}

// Each part of the shared memo holds the limit's share: with entries of
// exactly that size every part keeps one, the first of its keys.
TEST(MemoWspolnyTest, EachPartKeepsItsShareOfTheLimit) {
  constexpr std::size_t kUdzial = 10;
  MemoWspolny m(MemoWspolny::kCzesci * kUdzial);
  auto wpis = [](int i) { return std::string(kUdzial - klucz(i).size(), static_cast<char>('a' + i % 26)); };
  for (int i = 0; i < 2000; ++i) m.zapisz(klucz(i), wpis(i));
  std::size_t znalezione = 0;
  std::string v;
  for (int i = 0; i < 2000; ++i) {
    if (!m.znajdz(klucz(i), v)) continue;
    ++znalezione;
    EXPECT_EQ(v, wpis(i)) << i;
  }
  EXPECT_EQ(znalezione, MemoWspolny::kCzesci);
  EXPECT_FALSE(m.znajdz("nie ma", v));
}

}  // namespace
}  // namespace kep
