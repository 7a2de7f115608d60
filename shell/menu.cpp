/*
 * Drives every menu table with one loop: obsluzmenu fills the menu's line from the keyboard or
 * with the batch key, looks its first character up with komenda and runs that row's action.
 */
#include "shell/menu.h"

#include "common/console.h"
#include "shell/state.h"
#include "common/text.h"

namespace kep {

void czytajmenu(Sesja& s, const char* prompt, char* buf) {
  pisz("%s", prompt);
  if (!czytaj(buf, 10)) {
    strcopy("/", buf, 10);
    s.koniecwejscia = 1;
  }
}

const Komenda* komenda(const Menu& m, char c) {
  if (c == '\0') return nullptr;
  for (const Komenda& k : m.komendy)
    if (k.klawisz == c) return &k;
  return nullptr;
}

void obsluzmenu(Sesja& s, const Menu& m) {
  // A reference, so an action that clears the flag in s ends the loop at its next test.
  const int& dalej = s.*m.dalej;
  char* linia = s.*m.linia;
  while (dalej == 1 && !koniecpracy) {
    if (s.batch && m.wsadowa != '\0') {
      const char klawisz[] = {s.batchpom == 0 ? m.wsadowa : '/', '\0'};
      strcopy(klawisz, linia, 10);
    } else {
      czytajmenu(s, m.zacheta, linia);
    }
    const Komenda* k;
    while ((k = komenda(m, linia[0])) == nullptr) czytajmenu(s, m.zacheta, linia);
    if (koniecpracy) break;
    k->dzialanie(s);
  }
}

}  // namespace kep
