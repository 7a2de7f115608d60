// The menus of the shell as tables: each row a command key with its action,
// one loop serving every menu. The keys a menu answers to are its rows, so
// the prompt and the commands cannot drift apart.
#pragma once

#include <span>

#include "shell/session.h"

namespace kep {

// One command of a menu: its key and what it does.
struct Komenda {
  char klawisz;
  void (*dzialanie)(Sesja&);
};

struct Menu {
  const char* zacheta;               // the prompt
  std::span<const Komenda> komendy;  // every row has a key other than NUL, one of them "/"
  // In batch mode the menu reads no keyboard: it gives itself this key until
  // the run's work is done (Sesja::batchpom), then "/". NUL: the menu is
  // never entered in batch mode and always reads the keyboard.
  char wsadowa;
  int Sesja::*dalej;             // the flag that keeps the menu running
  char (Sesja::*linia)[10];      // the line the menu reads into
};

// The action of a switch's row: flips the switch and prints the menu's list
// again, which shows the switch's new state.
template <int Sesja::*przelacznik, void (*lista)(const Sesja&)>
void przelacz(Sesja& s) {
  s.*przelacznik = !(s.*przelacznik);
  lista(s);
}

// Reads one menu line into buf (10 bytes) after writing prompt; at the end of
// input buf becomes "/", so every menu ends as its "/" command does. After a
// terminating signal buf is "/" too, with koniecpracy set: the menus then
// return without acting on it.
void czytajmenu(Sesja& s, const char* prompt, char* buf);

// The row of key c, or null when the menu has none (never for NUL).
const Komenda* komenda(const Menu& m, char c);

// The menu's loop: while its flag is 1 and the program is not ending, reads
// a line (lines whose first character is no key bring the prompt back) and
// runs the row of its first character.
void obsluzmenu(Sesja& s, const Menu& m);

}  // namespace kep
