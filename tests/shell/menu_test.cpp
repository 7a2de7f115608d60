// The menus' tables against the lists the menus print, and the loop that
// serves them.
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "common/console.h"
#include "shell/state.h"
#include "shell/analyser_menu.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "shell/startup.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

struct Przypadek {
  const char* nazwa;
  const Menu& (*tablica)();
  void (*lista)(const Sesja&);  // the menu's printed list
  const char* zacheta;
  const char* koniec;  // what "/" writes when the menu is left
};

const Przypadek kMenu[] = {
    {"main", menuglowne, [](const Sesja&) { printm1(); }, "KEP99> ", " - moment ... \n"},
    {"base", tablicabazy, printm2, "KEP99 baza> ", ""},
    {"analyser", tablicaanalizy, printm3, "KEP99 analiza> ", ""},
};

// The keys of a printed list: the character of every line "   K - ...".
std::set<char> klawiszelisty(const std::string& lista) {
  std::set<char> k;
  for (std::size_t p = 0; p < lista.size();) {
    const std::size_t nl = lista.find('\n', p);
    const std::string wiersz = lista.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
    if (wiersz.size() > 6 && wiersz.compare(0, 3, "   ") == 0 && wiersz.compare(4, 3, " - ") == 0) k.insert(wiersz[3]);
    if (nl == std::string::npos) break;
    p = nl + 1;
  }
  return k;
}

TEST(MenuTableTest, EveryListedKeyIsARowAndEveryRowIsListed) {
  for (const Przypadek& p : kMenu) {
    SCOPED_TRACE(p.nazwa);
    test::Scratch s;
    std::string lista;
    {
      test::Capture cap;
      const Sesja sesja;
      p.lista(sesja);
      lista = cap.text();
    }
    const std::set<char> listed = klawiszelisty(lista);
    std::set<char> wiersze;
    for (const Komenda& k : p.tablica().komendy) {
      EXPECT_TRUE(wiersze.insert(k.klawisz).second) << "key " << k.klawisz << " has two rows";
      EXPECT_NE(k.dzialanie, nullptr) << k.klawisz;
    }
    EXPECT_EQ(wiersze, listed) << lista;
    EXPECT_TRUE(listed.count('/'));  // the end of input ends every menu as "/"
    EXPECT_STREQ(p.tablica().zacheta, p.zacheta);
  }
}

// Every line whose first byte is no key of the menu, a NUL and an empty line
// among them, brings the prompt back and does nothing else; the end of input
// then leaves the menu as its "/".
TEST(MenuTableTest, ALineWithoutAKeyBringsThePromptBack) {
  for (const Przypadek& p : kMenu) {
    SCOPED_TRACE(p.nazwa);
    test::Scratch s;
    const Menu& m = p.tablica();
    std::string wejscie;
    int linie = 0;
    for (int c = 0; c < 256; ++c) {
      if (c == '\n' || komenda(m, static_cast<char>(c)) != nullptr) continue;
      wejscie += static_cast<char>(c);
      wejscie += c == 0 ? "\n" : "x\n";  // a key only as the first character
      ++linie;
    }
    wejscie += "\n";
    ++linie;
    EXPECT_GT(linie, 240);
    Sesja sesja;
    sesja.DAL = 1;
    const int wlaczone[] = {sesja.bezslow, sesja.tylkowlasne, sesja.sspec, sesja.filtrowac};
    {
      test::Keyboard klawiatura(wejscie);
      test::Capture cap;
      obsluzmenu(sesja, m);
      std::string oczekiwane;
      for (int i = 0; i <= linie; ++i) oczekiwane += p.zacheta;
      EXPECT_EQ(cap.text(), oczekiwane + p.koniec);
    }
    EXPECT_EQ(sesja.*m.dalej, 0);
    EXPECT_EQ(sesja.koniecwejscia, 1);
    const int potem[] = {sesja.bezslow, sesja.tylkowlasne, sesja.sspec, sesja.filtrowac};
    EXPECT_TRUE(std::equal(std::begin(wlaczone), std::end(wlaczone), std::begin(potem)));
    EXPECT_EQ(komenda(m, '\0'), nullptr);
  }
}

}  // namespace
}  // namespace kep
