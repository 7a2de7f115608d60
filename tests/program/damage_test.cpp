// Hostile inputs too large or too odd for a case folder, run through the
// real program: a base source with physical lines of megabytes, a text of
// random bytes, and base files that are named pipes. Each must end, with
// its messages, and leave sound files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "tests/program/pairs.h"
#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

int ile(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += what.size()) ++n;
  return n;
}

// n bytes of g drawn from `bytes`.
std::string losowy(std::mt19937& g, std::size_t n, const std::string& bytes) {
  std::string s(n, ' ');
  std::uniform_int_distribution<std::size_t> d(0, bytes.size() - 1);
  for (char& c : s) c = bytes[d(g)];
  return s;
}

std::string bajty(int from, int to, const std::string& without = "") {
  std::string s;
  for (int c = from; c <= to; ++c)
    if (without.find(static_cast<char>(c)) == std::string::npos) s += static_cast<char>(c);
  return s;
}

class DamageTest : public ::testing::Test {
 protected:
  std::string dir() const { return s_.dir(); }
  std::vector<std::string> env() const { return {"KEP=" + dir() + "/"}; }
  Scratch s_;
};

// Physical lines of 6 and 3 megabytes: each 301 characters of them bring
// the buffer message with the number of the lines completed before; the
// first (NUL, control and high bytes, no line syntax) opens no logical
// line, the second (from ';' to '/') is one logical line, too long, and is
// reported. The short lines around them are built, and their words are
// found.
TEST_F(DamageTest, BaseSourceWithLinesOfMegabytes) {
  std::mt19937 g(99);
  const std::string szum = "x" + losowy(g, 6000000, bajty(0, 255, ";/%\n"));
  const std::string dluga = ";-d;m1 D.lp;-;" + losowy(g, 3000000, bajty(1, 255, ";/%\n>")) + "/";
  const std::string src = ";-a;m1 D.lp;-;kota/\n" + szum + "\n;-b;m1 D.lp;-;kotb/\n" + dluga + "\n;-c;m1 D.lp;-;kotc/\n";
  writefile(dir() + "/baza.x", src);
  Wynik w = run(dir(), {}, env(), "b\nb\nd\n/\n/\n");
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(ile(w.out, "Zbyt maly bufor: 1 \n"), static_cast<int>(szum.size() / 301));
  EXPECT_EQ(ile(w.out, "Zbyt maly bufor: 3 \n"), static_cast<int>((dluga.size() - 1) / 301));
  EXPECT_EQ(ile(w.out, "\nUsterka w budowie wiersza 4 ;-d;m1 D.lp;-;"), 1);
  EXPECT_EQ(ile(w.out, "Zbyt maly bufor"), static_cast<int>(szum.size() / 301 + (dluga.size() - 1) / 301));
  sprawdzslownik(dir(), {{"kot", "m1"}}, {}, true);

  writefile(dir() + "/dane.kep", "kota kotb kotc kotd\n");
  w = run(dir(), {"-b"}, env(), "");
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(readfile(dir() + "/brak$$$.kep"), "kotd\n");
}

// Two megabytes of random bytes as the text: the run ends, its counts agree
// with the unrecognised-forms file, and the results file holds every byte of
// the text, in order (only carriage returns that end a word are left out of
// the echo).
TEST_F(DamageTest, TextOfRandomBytes) {
  writefile(dir() + "/baza.x", ";-a;m1 D.lp;-;kota/\n;C;m1 M.lp;C;kot/\n");
  ASSERT_EQ(run(dir(), {}, env(), "b\nb\nd\n/\n/\n").status, 0);
  std::mt19937 g(7);
  // The tail closes whatever comment or note the noise left open.
  const std::string tekst = losowy(g, 2000000, bajty(0, 255)) + "\n]\nKota kot";
  writefile(dir() + "/dane.kep", tekst);
  Wynik w = run(dir(), {"-b"}, env(), "");
  EXPECT_EQ(w.status, 0);
  const std::string brak = readfile(dir() + "/brak$$$.kep");
  long linie = 0;
  for (char c : brak) linie += c == '\n';
  EXPECT_NE(w.out.find("\nNie rozpoznano " + std::to_string(linie) + " form.\n"), std::string::npos) << w.out;
  const std::string wyniki = readfile(dir() + "/wyniki.kep");
  std::size_t j = 0;
  for (char c : tekst) {
    if (c == '\r') continue;
    while (j < wyniki.size() && wyniki[j] != c) ++j;
    ASSERT_LT(j, wyniki.size()) << "a byte of the text is missing from the results";
    ++j;
  }
  const std::string koniec = "Kota %\n{{(D.lp) < kot(m1::)+ } }%\nkot%\n{{(M.lp) < kot(m1::)+ } }%\n";
  EXPECT_EQ(wyniki.substr(wyniki.size() - koniec.size()), koniec);
}

// Named pipes under the names of the record file, the hash file and the
// dictionary: opening one would wait for a writer for ever. Each counts as
// missing or unopenable, and the batch run ends at once, failed (-1): a
// base without its record file or index, or with a dictionary that cannot
// be read, is not analysed.
TEST_F(DamageTest, BaseFilesThatArePipes) {
  writefile(dir() + "/baza.x", ";-a;m1 D.lp;-;kota/\n");
  ASSERT_EQ(run(dir(), {}, env(), "b\nb\nd\n/\n/\n").status, 0);
  writefile(dir() + "/dane.kep", "kota\n");
  const std::string d = dir() + "/";
  const struct {
    const char* name;
    std::string out;
    int status;
  } cases[] = {
      {"baza.kep", "\nBaza jest niedostępna!\nLiczba hasel = 1\n", 255},
      {"baza.hsh", "\nNie ma tablicy hash. Sprawdź kompletność bazy!Liczba hasel = 1\n", 255},
      {"slow98.kep", "\nNie mogę otworzyć słownika " + d + "slow98.kep\n", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = d + c.name;
    const std::string kopia = readfile(p);
    ASSERT_EQ(std::remove(p.c_str()), 0);
    ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
    Wynik w = run(dir(), {"-b"}, env(), "");
    EXPECT_EQ(w.status, c.status);
    EXPECT_EQ(w.out.substr(0, c.out.size()), c.out);
    ASSERT_EQ(std::remove(p.c_str()), 0);
    writefile(p, kopia);
  }
}

}  // namespace
}  // namespace kep::test
