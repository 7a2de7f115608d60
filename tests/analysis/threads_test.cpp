// Analyses running at once on one opened base and dictionary: each on its
// own thread with its own Analiza, they must give exactly what one analysis
// gives word after word, since all they share is only read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/engine.h"
#include "analysis/word_reader.h"
#include "base/resident_base.h"
#include "shell/state.h"
#include "dictionary/resident_dictionary.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::readfile;

// The words of the sample text as the word reader would give them.
std::vector<std::string> slowa(const std::string& tekst) {
  std::vector<std::string> v;
  std::string w;
  for (unsigned char c : tekst + " ") {
    const int m = malalitera(c);
    if (m != 0 && w.size() < 30) {
      w += static_cast<char>(m);
    } else if (m == 0 && !w.empty()) {
      v.push_back(w);
      w.clear();
    }
  }
  return v;
}

// Every field of every interpretation of word, in order.
std::string wynikslowa(Analiza& a, const std::string& word) {
  kandydaci(a, word.c_str());
  analizujkandydatow(a);
  std::string s;
  for (int i = 0; i < a.ilewyn; ++i) {
    const Interpretacja& e = a.wynik[i];
    s += std::string(e.split) + "|" + e.gram + "|" + e.haslo + "|" + e.desc + "|" + e.extra + "|" + e.mark + "\n";
  }
  return s;
}

TEST(ThreadsTest, AnalysesAtOnceGiveWhatOneGives) {
  test::Scratch scratch;
  test::writefile(gdzieitok, readfile(std::string(KEP99_SAMPLE) + "/baza.x"));
  {
    // The sample base with its dictionary, as the base menu's "d" builds it.
    test::Capture out;
    Sesja sesja;
    sesja.bezslow = 0;
    budujbaze(sesja);
  }
  std::unique_ptr<Silnik> silnik;
  ASSERT_TRUE(Silnik::otworz(katbaza, silnik).ok());
  const Baza& baza = silnik->baza();
  const Slownik& slownik = silnik->slownik();
  ASSERT_GT(baza.ile(), 0);
  ASSERT_GT(slownik.ile(), 0);
  const std::vector<std::string> w = slowa(readfile(std::string(KEP99_SAMPLE) + "/tekst.kep"));
  ASSERT_GT(w.size(), 500u);

  // Proposals on and special endings on: the most work per word.
  auto nowa = [&] {
    Analiza a(baza, slownik);
    a.sspec = 1;
    a.slowonly = 0;
    a.infi = 1;
    return a;
  };
  std::vector<std::string> jeden(w.size());
  {
    Analiza a = nowa();
    for (std::size_t i = 0; i < w.size(); ++i) jeden[i] = wynikslowa(a, w[i]);
  }
  std::size_t znalezione = 0;
  for (const std::string& s : jeden) znalezione += !s.empty();
  EXPECT_GT(znalezione, w.size() / 2);

  constexpr int kWatki = 4;
  std::vector<std::string> razem(w.size());
  std::vector<std::thread> watki;
  for (int t = 0; t < kWatki; ++t)
    watki.emplace_back([&, t] {
      Analiza a = nowa();
      for (int runda = 0; runda < 3; ++runda)
        for (std::size_t i = static_cast<std::size_t>(t); i < w.size(); i += kWatki) razem[i] = wynikslowa(a, w[i]);
    });
  for (std::thread& t : watki) t.join();
  for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(razem[i], jeden[i]) << w[i];
}

}  // namespace
}  // namespace kep
