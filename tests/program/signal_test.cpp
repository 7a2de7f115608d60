// Terminating signals sent to the real program while it merges into the
// dictionary, at many moments: the dictionary must always hold every pair it
// held before, stay sorted, and hold the new pairs wherever the merge ended.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shell/state.h"
#include "common/text.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "tests/program/pairs.h"
#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

class SignalTest : public ::testing::Test {
 protected:
  std::vector<std::string> env() { return {"KEP=" + scratch_.dir() + "/"}; }
  Scratch scratch_;
};

TEST_F(SignalTest, BuildInterruptedAtAnyMomentKeepsTheDictionary) {
  Pary stare, nowe;
  const std::string dir = scratch_.dir();
  writefile(dir + "/baza.x", zrodlo("s", 3000, 10, &stare));
  Wynik w = run(dir, {}, env(), "b\nb\nd\n/\n/\n");
  ASSERT_EQ(w.status, 0);
  sprawdzslownik(dir, stare, {}, true);
  const std::string duze = zrodlo("n", 5000, 10, &nowe);
  writefile(dir + "/baza.x", duze);
  const std::string przed = readfile(dir + "/slow98.kep");
  for (int ms : {5, 30, 80, 150, 250, 400}) {
    SCOPED_TRACE("SIGTERM after " + std::to_string(ms) + " ms");
    writefile(dir + "/slow98.kep", przed);
    std::remove((dir + "/slownik.bak").c_str());
    Wynik r = run(dir, {}, env(), "b\nb\nd\n", SIGTERM, ms);
    if (r.status == 1000 + SIGTERM) {
      // The signal came before the handlers were installed: nothing touched.
      EXPECT_EQ(readfile(dir + "/slow98.kep"), przed);
    } else if (r.status != 0) {
      EXPECT_EQ(r.status, 255);
      ASSERT_GE(r.out.size(), 5u);
      EXPECT_EQ(r.out.substr(r.out.size() - 5), "\nOK.\n");
      sprawdzslownik(dir, stare, nowe, false);
    } else {
      EXPECT_EQ(r.status, 0);
      sprawdzslownik(dir, stare, nowe, true);
    }
  }
}

TEST_F(SignalTest, LeavingTheAnalyserInterruptedAtAnyMomentKeepsTheDictionary) {
  const std::string dir = scratch_.dir();
  // A dictionary of 200,000 pairs, which takes a while to merge through.
  Pary stare;
  for (int i = 0; i < 200000; ++i) stare.push_back({"w" + kod(i), "m1"});
  const std::string bytes = slownik(stare);
  writefile(dir + "/baza.x", ";-a;m1 D.lp;-;kota/\n");
  ASSERT_EQ(run(dir, {}, env(), "b\nd\n/\n/\n").status, 0);
  // Proposals and writing on, the form read, analysed, its proposal taken,
  // and the menu left, which merges (kot, m1) into the large dictionary.
  const std::string klawisze = "a\nb\nk\nkota\na\ny\n/\n/\n";
  for (int ms : {0, 10, 25, 50, 100, 150, 200, 300}) {
    SCOPED_TRACE("SIGINT after " + std::to_string(ms) + " ms");
    writefile(dir + "/slow98.kep", bytes);
    std::remove((dir + "/slownik.bak").c_str());
    Wynik r = run(dir, {}, env(), klawisze, SIGINT, ms);
    // A signal that comes before the handlers are installed ends the
    // program at once, before it touched anything.
    EXPECT_TRUE(r.status == 0 || r.status == 255 || r.status == 1000 + SIGINT) << r.status;
    bool scalony = r.out.find(" - moment ... \n") != std::string::npos && r.status == 0;
    sprawdzslownik(dir, stare, {{"kot", "m1"}}, scalony);
  }
}

}  // namespace
}  // namespace kep::test
