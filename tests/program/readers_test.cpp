// Readers while the base is being replaced, through the real programs: the
// token filter started again and again while builds (the base menu's "d")
// and imports (kep99-import) replace the base, growing and shrinking it.
// Every run must give the old base's output or the new one's, byte for
// byte, with status 0 and nothing on standard error: no crash, no reader
// that pairs two generations, no damage reported where there is none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace kep::test {
namespace {

// The number i in letters (the word reader keeps letters only).
std::string litery(int i) {
  std::string s;
  do {
    s += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i > 0);
  return s;
}

// A source of n lines, each a final record of its own key: the base grows
// and shrinks with n, and the words of the text are found in one of them
// only as far as it reaches.
std::string zrodlo(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ";-q" + litery(i) + ";m1 D.lp;-;kotq" + litery(i) + "/\n";
  return s;
}

// n headwords of two forms each.
std::string trojki(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const std::string h = "kot" + litery(i);
    s += h + "\t" + h + "\tsubst:sg:nom:m2\n" + h + "owi\t" + h + "\tsubst:sg:dat:m2\n";
  }
  return s;
}

int uruchom(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(121);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
}

class ReadersTest : public ::testing::Test {
 protected:
  std::string kat() const { return s_.dir() + "/baza/"; }

  Wynik czytaj(const std::string& tekst) { return run(s_.dir(), {"-t", "-p"}, {"KEP=" + kat()}, tekst); }

  // The outputs of the text over the two bases that zapisz(0) and
  // zapisz(1) make; then readers of the text loop while zapisz replaces the
  // base `ile` times, in turn with each; every output is one of the two.
  template <typename Z>
  void czytajpodczas(const char* co, Z zapisz, int ile, const std::string& tekst) {
    std::vector<std::string> wyniki;
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(zapisz(k), 0);
      wyniki.push_back(czytaj(tekst).out);
    }
    ASSERT_NE(wyniki[0], wyniki[1]);
    std::atomic<bool> koniec{false};
    std::atomic<int> runy{0}, zle{0}, stare{0};
    std::vector<std::thread> czytelnicy;
    for (int t = 0; t < 3; ++t)
      czytelnicy.emplace_back([&] {
        while (!koniec) {
          const Wynik w = czytaj(tekst);
          ++runy;
          if (w.status != 0 || !w.err.empty() || (w.out != wyniki[0] && w.out != wyniki[1])) {
            if (++zle <= 3) ADD_FAILURE() << co << ": status " << w.status << ", stderr " << w.err << "\n" << w.out;
          } else if (w.out == wyniki[0]) {
            ++stare;
          }
        }
      });
    // At least `ile` replacements, and on until the readers have run as
    // often (a loaded machine starts them slowly), within bounds.
    int zrobione = 0;
    for (; zrobione < ile || (runy < ile && zrobione < 20 * ile); ++zrobione)
      ASSERT_EQ(zapisz(zrobione % 2), 0) << co << " " << zrobione;
    koniec = true;
    for (std::thread& t : czytelnicy) t.join();
    std::printf("%s: %d replacements, %d readers: %d of the first base, %d of the second, %d wrong\n", co, zrobione,
                runy.load(), stare.load(), runy.load() - stare.load() - zle.load(), zle.load());
    EXPECT_EQ(zle, 0);
    EXPECT_GE(runy, ile);
  }

  Scratch s_;
};

TEST_F(ReadersTest, DuringBuilds) {
  fs::create_directories(kat());
  const std::string zrodla[] = {zrodlo(300), zrodlo(6000)};
  std::string tekst;
  for (int i = 0; i < 6000; i += 97) tekst += "kotq" + litery(i) + " ";
  tekst += "\n";
  auto buduj = [&](int ktora) {
    writefile(kat() + "baza.x", zrodla[ktora]);
    return run(s_.dir(), {}, {"KEP=" + kat()}, "b\nd\n/\n/\n").status;
  };
  czytajpodczas("builds", buduj, 30, tekst);
  EXPECT_FALSE(fs::exists(kat() + "baza.kep.nowy"));
}

TEST_F(ReadersTest, DuringImports) {
  fs::create_directories(kat());
  const std::string pliki[] = {s_.dir() + "/male.tsv", s_.dir() + "/duze.tsv"};
  writefile(pliki[0], trojki(40));
  writefile(pliki[1], trojki(2000));
  std::string tekst;
  for (int i = 0; i < 2000; i += 37) tekst += "kot" + litery(i) + "owi ";
  tekst += "\n";
  auto importuj = [&](int ktory) { return uruchom({KEP99_IMPORT_BINARY, pliki[ktory], kat()}); };
  czytajpodczas("imports", importuj, 30, tekst);
}

}  // namespace
}  // namespace kep::test
