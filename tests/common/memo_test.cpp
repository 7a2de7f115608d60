// The bounded memo: what it keeps is found as it was kept, through the
// growth of its table and of its arena; everything it allocates (blocks,
// their list, the table) stays within its limit, and once the limit
// refuses a word the memo keeps nothing that needs more, while what it
// kept is still found. The parts of the shared memo share one limit.
#include "common/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kep {
namespace {

std::string klucz(int i) { return "k" + std::to_string(i); }
std::string wartosc(int i) { return std::string(static_cast<std::size_t>(i % 7), 'v') + std::to_string(i); }

bool znajdz(const Memo& m, std::string_view key, std::string& value) {
  std::string_view v;
  if (!m.znajdz(key, v)) return false;
  value.assign(v);
  return true;
}
bool znajdz(const MemoWspolny& m, std::string_view key, std::string& value) { return m.znajdz(key, value); }

// Keeps the keys [od, do_) one by one, checking after each that the memo
// holds no more than its limit; says which were kept (found right after)
// and how many bytes of keys and values they are.
template <class M>
std::vector<bool> napelnij(M& m, std::size_t limit, int od, int do_, std::size_t& tekst) {
  std::vector<bool> kept;
  std::string v;
  for (int i = od; i < do_; ++i) {
    m.zapisz(klucz(i), wartosc(i));
    kept.push_back(znajdz(m, klucz(i), v));
    if (kept.back()) tekst += klucz(i).size() + wartosc(i).size();
    if (m.bajty() > limit) {
      ADD_FAILURE() << m.bajty() << " bytes held after key " << i;
      break;
    }
  }
  return kept;
}

// Everything kept is found with its value, nothing refused is found.
template <class M>
void sprawdz(const M& m, int od, const std::vector<bool>& kept) {
  std::string v;
  for (std::size_t j = 0; j < kept.size(); ++j) {
    const int i = od + static_cast<int>(j);
    ASSERT_EQ(znajdz(m, klucz(i), v), kept[j]) << i;
    if (kept[j]) {
      ASSERT_EQ(v, wartosc(i)) << i;
    }
  }
}

std::size_t ilezapisanych(const std::vector<bool>& kept) {
  std::size_t n = 0;
  for (bool b : kept) n += b;
  return n;
}

// From a limit too small for the first table to some megabytes: far more
// keys than fit, the bound after every change, and a fair part of the
// limit put to use by the keys that fit (the table doubles, and the old
// one is held while it does, so a third of the limit is what the memo
// surely fills; one that counted its table twice, or gave the limit to
// its arena alone, would fall short).
TEST(MemoTest, HoldsNoMoreThanItsLimitAndPutsMuchOfItToUse) {
  for (std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{70000}, std::size_t{1} << 20,
                            (std::size_t{3} << 20) + 7}) {
    SCOPED_TRACE(limit);
    Memo m(limit);
    std::size_t tekst = 0;
    const int n = static_cast<int>(limit / 8) + 1000;
    const std::vector<bool> kept = napelnij(m, limit, 0, n, tekst);
    sprawdz(m, 0, kept);
    EXPECT_EQ(m.ile(), ilezapisanych(kept));
    EXPECT_GE(m.bajty(), tekst);
    EXPECT_FALSE(kept.back());
    if (limit >= 70000) {
      EXPECT_GE(m.bajty(), limit / 4);
      EXPECT_GE(m.ile(), limit / 200);
    } else {
      EXPECT_EQ(m.ile(), 0u);
    }
  }
}

// A value longer than a block of the arena, then small ones until the limit
// refuses them: every value stays where it was kept, so a view found first
// still reads it after all the rest were kept. A value beyond what is left
// is refused and a small one after it still kept; emptied, the memo holds
// nothing and keeps as much again.
TEST(MemoTest, KeptValuesNeverMoveAndEmptyingGivesTheLimitBack) {
  constexpr std::size_t kLimit = std::size_t{4} << 20;
  const std::string duza(std::size_t{3} << 19, 'd');  // 1.5 MB
  Memo m(kLimit);
  m.zapisz("duza", duza);
  std::string_view pierwsza;
  ASSERT_TRUE(m.znajdz("duza", pierwsza));
  m.zapisz("za duza", std::string(kLimit - duza.size(), 'z'));
  std::string_view v;
  EXPECT_FALSE(m.znajdz("za duza", v));
  std::size_t tekst = 0;
  const std::vector<bool> kept = napelnij(m, kLimit, 0, 300000, tekst);
  ASSERT_GT(ilezapisanych(kept), 20000u);
  sprawdz(m, 0, kept);
  EXPECT_EQ(pierwsza, duza);
  EXPECT_EQ(m.ile(), ilezapisanych(kept) + 1);
  // A key kept once keeps its first value.
  m.zapisz("duza", "inna");
  ASSERT_TRUE(m.znajdz("duza", v));
  EXPECT_EQ(v.size(), duza.size());

  m.wyczysc();
  EXPECT_EQ(m.bajty(), 0u);
  EXPECT_EQ(m.ile(), 0u);
  EXPECT_FALSE(m.znajdz("duza", v));
  EXPECT_FALSE(m.znajdz(klucz(0), v));
  m.zapisz("duza", duza);
  tekst = 0;
  EXPECT_EQ(napelnij(m, kLimit, 0, 300000, tekst), kept);
  m.zapisz("", "");
  m.zapisz("a", "");
  m.wyczysc();
  m.zapisz("", "");
  m.zapisz("a", "");
  ASSERT_TRUE(m.znajdz("", v));
  EXPECT_EQ(v, "");
  ASSERT_TRUE(m.znajdz("a", v));
  EXPECT_EQ(v, "");
}

// The parts together hold no more than the whole memo's limit, and they
// share it: one part may take far more than an even share (a value of half
// the limit is kept), and what one part took the others cannot.
TEST(MemoWspolnyTest, ThePartsShareOneLimit) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  {
    MemoWspolny m(kLimit);
    const std::string polowa(kLimit / 2, 'p');
    m.zapisz("pierwsza", polowa);
    m.zapisz("druga", polowa);
    std::string v;
    ASSERT_TRUE(m.znajdz("pierwsza", v));
    EXPECT_EQ(v, polowa);
    EXPECT_FALSE(m.znajdz("druga", v));
    EXPECT_LE(m.bajty(), kLimit);
    EXPECT_GE(m.bajty(), polowa.size());
  }
  MemoWspolny m(kLimit);
  std::size_t tekst = 0;
  const std::vector<bool> kept = napelnij(m, kLimit, 0, 200000, tekst);
  sprawdz(m, 0, kept);
  EXPECT_FALSE(kept.back());
  EXPECT_GE(m.bajty(), tekst);
  EXPECT_GE(m.bajty(), kLimit / 4);
}

// Threads keeping and finding keys of their own at once: the bytes the
// parts take from the one limit add up, so the bound holds, and every value
// found is the one kept.
TEST(MemoWspolnyTest, ThreadsKeepWithinTheLimit) {
  constexpr std::size_t kLimit = std::size_t{2} << 20;
  constexpr int kWatki = 4, kNaWatek = 100000;
  MemoWspolny m(kLimit);
  std::vector<std::vector<bool>> kept(kWatki);
  std::vector<std::thread> watki;
  for (int t = 0; t < kWatki; ++t) {
    watki.emplace_back([&, t] {
      std::string v;
      for (int i = t * kNaWatek; i < (t + 1) * kNaWatek; ++i) {
        m.zapisz(klucz(i), wartosc(i));
        kept[static_cast<std::size_t>(t)].push_back(m.znajdz(klucz(i), v));
      }
    });
  }
  for (std::thread& w : watki) w.join();
  EXPECT_LE(m.bajty(), kLimit);
  EXPECT_GE(m.bajty(), kLimit / 4);
  std::size_t razem = 0;
  for (int t = 0; t < kWatki; ++t) {
    sprawdz(m, t * kNaWatek, kept[static_cast<std::size_t>(t)]);
    razem += ilezapisanych(kept[static_cast<std::size_t>(t)]);
  }
  EXPECT_GT(razem, 10000u);
  EXPECT_LT(razem, static_cast<std::size_t>(kWatki * kNaWatek));
}

}  // namespace
}  // namespace kep
