// The kill table: the process dies (SIGKILL) at each file operation of a
// commit, one run per operation, stopped through the file-operations seam
// rather than by timing; then the files left on disk are checked in the
// test's own process. Every old pair, and every new pair whose merge
// reported success, must be in the dictionary, or in it after the next
// start has put right what the killed commit left; and a later commit must
// keep them all. The table of what each kill left is written to standard
// output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/console.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/program/pairs.h"
#include "tests/support/kill_points.h"

namespace kep::test {
namespace {

std::set<std::pair<std::string, std::string>> zbior(const std::string& path) {
  const Pary p = rekordy(readfile(path));
  return {p.begin(), p.end()};
}

bool zawiera(const std::set<std::pair<std::string, std::string>>& s, const Pary& p) {
  for (const auto& x : p)
    if (!s.count(x)) return false;
  return true;
}

std::string stan(const std::string& dir) {
  std::string s;
  for (const char* n : {"slow98.kep", "slownik.bak", "slow98.tmp"}) {
    const std::string p = dir + "/" + n;
    s += std::string(s.empty() ? "" : ", ") + n + " ";
    s += exists(p) ? std::to_string(readfile(p).size() / kSlowRekord) : "-";
  }
  return s;
}

class CrashTest : public DictionaryTest {
 protected:
  // The next start, in this process, then a later commit with one more
  // pair: the pairs `musi` must be in the dictionary after both.
  void sprawdz(const Pary& musi, std::string* komunikat) {
    z().wsadowy(true);
    {
      Capture out;
      slowstart1();
      *komunikat = out.text();
    }
    const auto po = zbior(gdzieslow);
    EXPECT_TRUE(zawiera(po, musi)) << "lost after the next start: " << *komunikat;
    z().zmieniony(true);
    ASSERT_EQ(dosl("zzzz", "m9"), 1);
    {
      Capture out;
      ASSERT_EQ(changeslow(), 1);
      ASSERT_EQ(flushslow(), 1);
    }
    Pary razem = musi;
    razem.push_back({"zzzz", "m9"});
    EXPECT_TRUE(zawiera(zbior(gdzieslow), razem)) << "lost by the next commit";
    EXPECT_EQ(readfile(gdzieslow).size() % kSlowRekord, 0u);
    EXPECT_EQ(readfile(gdzieslowbak).size() % kSlowRekord, 0u);
    EXPECT_FALSE(exists(scratch.path("slow98.tmp")));
    closestreams();
    z().tablica().wyczysc();
    z().zmieniony(false);
  }

  // The operations of a run of `praca` without a kill, over the files
  // `poloz` lays out.
  template <typename P, typename F>
  std::vector<Krok> przebieg(P poloz, F praca) {
    poloz();
    return operacje(praca);
  }

  // One run per operation, killed before it; musi(k) are the pairs that
  // must survive a kill before operation k. Prints the table.
  template <typename P, typename F, typename M>
  void tablica(const char* tytul, const std::vector<Krok>& wszystkie, P poloz, F praca, M musi) {
    std::printf("\nKill table: %s\n", tytul);
    std::printf("%-3s %-22s %-46s %s\n", "k", "killed before", "left on disk (records)", "next start");
    for (std::size_t k = 1; k <= wszystkie.size(); ++k) {
      SCOPED_TRACE("killed before operation " + std::to_string(k));
      poloz();
      ASSERT_TRUE(wdziecku(static_cast<int>(k), praca));
      const std::string zostalo = stan(scratch.dir());
      const Pary m = musi(k);
      // At every moment one of the two names holds every pair that must be kept.
      EXPECT_TRUE(zawiera(zbior(gdzieslow), m) || zawiera(zbior(gdzieslowbak), m)) << zostalo;
      std::string komunikat;
      sprawdz(m, &komunikat);
      const Krok& op = wszystkie[k - 1];
      std::printf("%-3zu %-22s %-46s %s\n", k, (std::string(nazwaoperacji(op.op)) + " " + op.plik).c_str(),
                  zostalo.c_str(), krotko(komunikat).c_str());
    }
  }

  // What the next start said about the leftover.
  static std::string krotko(const std::string& s) {
    if (s.find("Niedokończony zapis") != std::string::npos) return "temporary file removed";
    if (s.find("odtworzony z przerwanego zapisu") != std::string::npos) return "temporary file put in place";
    return "nothing to put right";
  }
};

// Leaving the analyser: 3,000 old pairs (three writes of the merge), an
// older backup, 50 confirmations.
TEST_F(CrashTest, KilledAtEveryStepOfACommit) {
  const Pary stare = [] {
    Pary p;
    for (int i = 0; i < 3000; ++i) p.push_back({"w" + kod(i), "m1"});
    return p;
  }();
  Pary nowe;
  for (int i = 0; i < 50; ++i) nowe.push_back({"n" + kod(i), "m2"});
  const std::string slow = slownik(stare), bak = slownik(Pary(stare.begin(), stare.begin() + 1000));
  auto poloz = [&] {
    closestreams();
    writefile(gdzieslow, slow);
    writefile(gdzieslowbak, bak);
    std::remove(scratch.path("slow98.tmp").c_str());
  };
  auto sesja = [&] {
    z().wsadowy(true);
    slowstart1();
    z().zmieniony(true);
    for (const auto& [h, d] : nowe) dosl(h.c_str(), d.c_str());
    if (changeslow()) flushslow();
  };

  const std::vector<Krok> wszystkie = przebieg(poloz, sesja);
  ASSERT_GE(wszystkie.size(), 8u);
  Pary razem = stare;
  razem.insert(razem.end(), nowe.begin(), nowe.end());
  EXPECT_TRUE(zawiera(zbior(gdzieslow), razem));
  tablica("leaving the analyser (3000 old pairs, 50 new)", wszystkie, poloz, sesja, [&](std::size_t) { return stare; });
  // Not killed: the merge reported success, and the new pairs are kept too.
  poloz();
  ASSERT_FALSE(wdziecku(0, sesja));
  std::string komunikat;
  sprawdz(razem, &komunikat);
  std::printf("%-3s %-22s %-46s %s\n", "-", "(not killed)", stan(scratch.dir()).c_str(), krotko(komunikat).c_str());
}

// A build with dictionary writing: 2,500 pairs, one merge when the working
// table fills, one at the end; the first merge's pairs reported success once
// its commit ended.
TEST_F(CrashTest, KilledAtEveryStepOfABuildThatMerges) {
  Pary stare;
  for (int i = 0; i < 3000; ++i) stare.push_back({"w" + kod(i), "m1"});
  Pary nowe;
  const std::string src = zrodlo("n", 250, 10, &nowe);
  const Pary pierwsze(nowe.begin(), nowe.begin() + kTablica);
  const std::string slow = slownik(stare);
  auto poloz = [&] {
    closestreams();
    writefile(gdzieitok, src);
    writefile(gdzieslow, slow);
    std::remove(gdzieslowbak);
    std::remove(scratch.path("slow98.tmp").c_str());
    // What a killed build left of the base is not this table's concern
    // (tests/base/generation_test.cpp has its own).
    for (const char* n : {"baza.kep", "baza.hsh", "baza.gen", "baza.kep.nowy", "baza.hsh.nowy", "baza.gen.nowy"})
      std::remove(scratch.path(n).c_str());
  };
  // Through the base menu's build, with the session's own writer.
  auto budowa = [&] {
    Sesja sesja;
    sesja.batch = 1;
    sesja.bezslow = 0;
    budujbaze(sesja);
  };

  const std::vector<Krok> wszystkie = przebieg(poloz, budowa);
  std::size_t pierwszykoniec = 0;  // the operation that ends the first commit
  // the directory's fsync after the first rename of the temporary file
  bool przeniesiony = false;
  for (std::size_t i = 0; i < wszystkie.size() && pierwszykoniec == 0; ++i) {
    if (wszystkie[i].op == Operacja::przemianowanie && wszystkie[i].plik == "slow98.tmp") przeniesiony = true;
    if (przeniesiony && wszystkie[i].op == Operacja::fsynckatalogu) pierwszykoniec = i + 1;
  }
  ASSERT_GT(pierwszykoniec, 0u);
  Pary razem = stare;
  razem.insert(razem.end(), nowe.begin(), nowe.end());
  EXPECT_TRUE(zawiera(zbior(gdzieslow), razem));
  tablica("a build that merges twice (3000 old pairs, 2500 new, 2048 in the first merge)", wszystkie, poloz, budowa,
          [&](std::size_t k) {
            Pary musi = stare;
            if (k > pierwszykoniec) musi.insert(musi.end(), pierwsze.begin(), pierwsze.end());
            return musi;
          });
}

}  // namespace
}  // namespace kep::test
