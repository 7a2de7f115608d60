// The bounded memo: what it keeps is found as it was kept, through the
// growth of its table and of its arena; everything it allocates (blocks,
// their list, the table) stays within its limit, and once the limit
// refuses a word the memo keeps nothing that needs more, while what it
// kept is still found. The parts of the shared memo share one limit.
#include "common/memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Every allocation of this test program passes here. What a thread
// allocates while its `liczone` is set is marked so, and its bytes are
// added up until it is freed (on any thread), with the most ever held at
// once: the memory that the memo really holds, the table's growth
// included, whatever the memo itself believes.
namespace {
thread_local bool liczone = false;
std::atomic<std::size_t> trzymane{0};
std::atomic<std::size_t> najwiecej{0};
constexpr std::size_t kNaglowek = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t n) {
  unsigned char* p = static_cast<unsigned char*>(std::malloc(n + kNaglowek));
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t z = liczone ? n : 0;
  std::memcpy(p, &z, sizeof z);
  if (z != 0) {
    const std::size_t teraz = trzymane.fetch_add(z) + z;
    std::size_t m = najwiecej.load();
    while (teraz > m && !najwiecej.compare_exchange_weak(m, teraz)) {
    }
  }
  return p + kNaglowek;
}

void operator delete(void* q) noexcept {
  if (q == nullptr) return;
  unsigned char* p = static_cast<unsigned char*>(q) - kNaglowek;
  std::size_t z;
  std::memcpy(&z, p, sizeof z);
  trzymane.fetch_sub(z);
  std::free(p);
}

void operator delete(void* q, std::size_t) noexcept { operator delete(q); }
// The rest of them too, all freed by the one above: a sanitizer's runtime
// replaces each on its own.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* q) noexcept { operator delete(q); }
void operator delete[](void* q, std::size_t) noexcept { operator delete(q); }
void operator delete(void* q, const std::nothrow_t&) noexcept { operator delete(q); }
void operator delete[](void* q, const std::nothrow_t&) noexcept { operator delete(q); }

namespace kep {
namespace {

// Counts what the calls of one scope allocate (see operator new above).
struct Licz {
  Licz() { liczone = true; }
  ~Licz() { liczone = false; }
};

void odnowa() {
  trzymane = 0;
  najwiecej = 0;
}

// Keeps value for key, its allocations counted.
template <class M>
void zapisz(M& m, std::string_view key, std::string_view value) {
  Licz l;
  m.zapisz(key, value);
}

std::string klucz(int i) { return "k" + std::to_string(i); }
std::string wartosc(int i) { return std::string(static_cast<std::size_t>(i % 7), 'v') + std::to_string(i); }

bool znajdz(const Memo& m, std::string_view key, std::string& value) {
  std::string_view v;
  if (!m.znajdz(key, v)) return false;
  value.assign(v);
  return true;
}
bool znajdz(const MemoWspolny& m, std::string_view key, std::string& value) { return m.znajdz(key, value); }

// Keeps the keys [od, do_) one by one (into a memo whose allocations are
// all counted since odnowa()), checking after each that the memo never held
// more than its limit, that bajty() says what it holds and that finding
// allocated nothing; says which were kept (found right after) and how many
// bytes of keys and values they are.
template <class M>
std::vector<bool> napelnij(M& m, std::size_t limit, int od, int do_, std::size_t& tekst) {
  std::vector<bool> kept;
  std::string v;
  for (int i = od; i < do_; ++i) {
    const std::string k = klucz(i), w = wartosc(i);
    zapisz(m, k, w);
    bool jest;
    {
      Licz l;  // a hit allocates nothing
      jest = znajdz(m, k, v);
    }
    kept.push_back(jest);
    if (kept.back()) tekst += k.size() + w.size();
    if (najwiecej > limit || m.bajty() != trzymane) {
      ADD_FAILURE() << "after key " << i << ": at most " << najwiecej << " bytes held, " << trzymane
                    << " now, bajty() " << m.bajty();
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
    odnowa();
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
  const std::string zaduza(kLimit - duza.size(), 'z');
  Memo m(kLimit);
  odnowa();
  zapisz(m, "duza", duza);
  std::string_view pierwsza;
  ASSERT_TRUE(m.znajdz("duza", pierwsza));
  zapisz(m, "za duza", zaduza);
  std::string_view v;
  EXPECT_FALSE(m.znajdz("za duza", v));
  std::size_t tekst = 0;
  const std::vector<bool> kept = napelnij(m, kLimit, 0, 300000, tekst);
  ASSERT_GT(ilezapisanych(kept), 20000u);
  sprawdz(m, 0, kept);
  EXPECT_EQ(pierwsza, duza);
  EXPECT_EQ(m.ile(), ilezapisanych(kept) + 1);
  // A key kept once keeps its first value.
  zapisz(m, "duza", "inna");
  ASSERT_TRUE(m.znajdz("duza", v));
  EXPECT_EQ(v.size(), duza.size());

  m.wyczysc();
  EXPECT_EQ(m.bajty(), 0u);
  EXPECT_EQ(trzymane, 0u);
  EXPECT_EQ(m.ile(), 0u);
  EXPECT_FALSE(m.znajdz("duza", v));
  EXPECT_FALSE(m.znajdz(klucz(0), v));
  zapisz(m, "duza", duza);
  tekst = 0;
  EXPECT_EQ(napelnij(m, kLimit, 0, 300000, tekst), kept);
  zapisz(m, "", "");
  zapisz(m, "a", "");
  m.wyczysc();
  zapisz(m, "", "");
  zapisz(m, "a", "");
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
    const std::string polowa(kLimit / 2, 'p');
    MemoWspolny m(kLimit);
    odnowa();
    zapisz(m, "pierwsza", polowa);
    zapisz(m, "druga", polowa);
    std::string v;
    ASSERT_TRUE(m.znajdz("pierwsza", v));
    EXPECT_EQ(v, polowa);
    EXPECT_FALSE(m.znajdz("druga", v));
    EXPECT_LE(najwiecej, kLimit);
    EXPECT_EQ(m.bajty(), trzymane);
    EXPECT_GE(m.bajty(), polowa.size());
  }
  MemoWspolny m(kLimit);
  odnowa();
  std::size_t tekst = 0;
  const std::vector<bool> kept = napelnij(m, kLimit, 0, 200000, tekst);
  sprawdz(m, 0, kept);
  EXPECT_FALSE(kept.back());
  EXPECT_GE(m.bajty(), tekst);
  EXPECT_GE(m.bajty(), kLimit / 4);
}

// Threads keeping and finding keys of their own at once: the bytes the
// parts take from the one limit add up, so the bound holds at every moment,
// and every value found is the one kept.
TEST(MemoWspolnyTest, ThreadsKeepWithinTheLimit) {
  constexpr std::size_t kLimit = std::size_t{2} << 20;
  constexpr int kWatki = 4, kNaWatek = 100000;
  MemoWspolny m(kLimit);
  odnowa();
  std::vector<std::vector<bool>> kept(kWatki);
  std::vector<std::thread> watki;
  for (int t = 0; t < kWatki; ++t) {
    watki.emplace_back([&, t] {
      std::string v;
      for (int i = t * kNaWatek; i < (t + 1) * kNaWatek; ++i) {
        const std::string k = klucz(i), w = wartosc(i);
        zapisz(m, k, w);
        kept[static_cast<std::size_t>(t)].push_back(m.znajdz(k, v));
      }
    });
  }
  for (std::thread& w : watki) w.join();
  EXPECT_LE(najwiecej, kLimit);
  EXPECT_EQ(m.bajty(), trzymane);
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
