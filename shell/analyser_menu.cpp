#include "shell/analyser_menu.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "analysis/word_reader.h"
#include "base/generation.h"
#include "base/record_store.h"
#include "common/console.h"
#include "common/files.h"
#include "common/lock.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "shell/file_analysis.h"
#include "shell/menu.h"
#include "shell/session.h"
#include "shell/startup.h"

namespace kep {

namespace {

const char* stan(int wlaczone) { return wlaczone ? "on" : "off"; }


void slowowy(const Analiza& a, int i) {
  const Interpretacja& w = a.wynik[i];
  pisz("\n forma: %s( %s )", w.split, w.gram);
  pisz("\n hasło: %s (%s::%s)%c\n", w.haslo, w.desc, w.extra, w.mark);
}

// One candidate of the word typed, analysed in the mode given; what the
// dialogue confirmed is the session's.
void kandydat(Sesja& s, Analiza& a, int slowonly) {
  a.slowonly = slowonly;
  a.nowe = s.zapis().zmieniony() ? 1 : 0;
  analizujkandydata(a);
  s.zapis().zmieniony(a.nowe == 1);
}

// The confirmations of the visit are given up, the base directory held by
// another process: they are said, pair by pair, and the run is to end with
// a failure.
void porzucone(Sesja& s, Zapis& zapis) {
  const TablicaRobocza& t = zapis.tablica();
  int n = 0;
  for (std::int32_t i = t.pierwszy(); i >= 0; i = t.nastepny(i)) ++n;
  if (n == 0) return;
  pisz("\nPotwierdzone hasła nie zostały zapisane w słowniku %s (%d):\n", zapis.slownik().c_str(), n);
  for (std::int32_t i = t.pierwszy(); i >= 0; i = t.nastepny(i)) pisz("   %s %s\n", t[i].haslo, t[i].desc);
  zapis.tablica().wyczysc();
  zapis.zmieniony(false);
  s.porzucone = 1;
}

// Leaves the menu: merges the visit's confirmations, or removes a dictionary
// that was created empty on entry, and closes the base. When another process
// holds the base directory for longer than a writer waits, the menu is not
// left and the confirmations stay pending for the next "/" (unless the input
// has ended); the lock then says whether it waits again. Confirmations
// given up at the end because the lock was not had are said.
void wyjdz(Sesja& s) {
  Zapis& zapis = s.zapis();
  if (zapis.zmieniony()) {
    if (!s.batch) pisz(" - moment ... \n");
    const Status st = zapis.zacznij();
    if (powiedz(st)) {
      powiedz(zapis.zapisz());
    } else if (st.code() == Kod::busy && !s.koniecwejscia && !sprawdzsygnal()) {
      pisz("\nPotwierdzone hasła czekają na zapis - zakończ analizę ponownie\n");
      return;
    } else if (st.code() == Kod::busy) {
      porzucone(s, zapis);
    }
  } else {
    powiedz(zapis.usunpusty());
  }
  s.DAL = 0;
  s.zamknijbaze();
  s.bezslow = 1;
  s.tylkowlasne = 1;
}

void komendak(Sesja& s) {
  if (!otworzwyniki(s, "w")) return;
  pisz(":");
  gs(s.INFORM, s.nawias, klawiatura, nullptr, s.wynfile);
  pisz("\n");
  zamknijwyniki(s);
}

void komendaa(Sesja& s) {
  if (!otworzwyniki(s, "a")) return;
  if (pomijany(s.nawias)) {
    piszpustyblok(s.wynfile);
    pisz("\npomijam im. wl. lun skr.\n");
    zamknijwyniki(s);
    return;
  }
  Analiza& a = s.analiza();
  kandydaci(a, s.INFORM);
  for (a.ktora = a.jestform - 1; a.ktora >= 0; --a.ktora) {
    strcopy(a.formy[a.ktora].form, a.FORM);
    if (a.FORM[0] == '\0') {
      pisz("\nNie mogę analizować pustej formy.\n");
      break;
    }
    kandydat(s, a, 1);
  }
  if (a.ilewyn > 0) {
    pisz("\n %d interpret. formy: %s", a.ilewyn, a.formy[0].form);
    piszblok(s, a);
    for (int i = 0; i < a.ilewyn; ++i)
      if (filtruj(a, i, s.filtrowac, s.nawias)) slowowy(a, i);
  } else {
    std::fprintf(s.brakfile, "%s\n", a.formy[0].form);
    pisz(" ? \n");
    piszpustyblok(s.wynfile);
  }
  zamknijwyniki(s);
  if (s.tylkowlasne == 1) return;

  pisz("\nPropozycje:  y - to, CR - szukaj dalej\n");
  a.ilewyn = 0;
  for (a.ktora = a.jestform - 1; a.ktora >= 0; --a.ktora) {
    strcopy(a.formy[a.ktora].form, a.FORM);
    if (a.FORM[0] == '\0') {
      pisz("\nPusta forma.\n");
      continue;
    }
    kandydat(s, a, 0);
  }
}

}  // namespace

static std::FILE* otworzwynik(const char* name, const char* mode) {
  return niezwykly(name) ? nullptr : std::fopen(name, mode);
}

// The results file, locked for this command: "w" empties it once the lock
// is held, so that a run that waits does not empty another's results.
// *zajety is 1 when the lock was not had (said by the lock).
static std::FILE* otworzwyniklock(const char* mode, int* zajety) {
  *zajety = 0;
  const char* name = "wyniki.kep";
  if (niezwykly(name)) return nullptr;
  const bool pusty = mode[0] == 'w';
  const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC | (pusty ? 0 : O_APPEND), 0666);
  if (fd < 0) return nullptr;
  if (!powiedz(zablokujplik(fd, name, piszzgloszenie)) || (pusty && ftruncate(fd, 0) != 0)) {
    *zajety = 1;
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  if (f == nullptr) close(fd);
  return f;
}

int otworzwyniki(Sesja& s, const char* mode) {
  int zajety;
  s.wynfile = otworzwyniklock(mode, &zajety);
  if (zajety) return 0;
  s.brakfile = otworzwynik("brak$$$.kep", mode);
  if (s.wynfile != nullptr && s.brakfile != nullptr) return 1;
  pisz("\nnie moge otworzyc zbioru %s do pisania\n", s.wynfile == nullptr ? "wyniki.kep" : "brak$$$.kep");
  zamknijwyniki(s);
  return 0;
}

int zamknijwyniki(Sesja& s) {
  int ok = 1;
  const struct {
    std::FILE** f;
    const char* name;
  } pliki[] = {{&s.wynfile, "wyniki.kep"}, {&s.brakfile, "brak$$$.kep"}};
  for (const auto& p : pliki) {
    if (*p.f == nullptr) continue;
    const bool blad = std::ferror(*p.f) != 0;
    if (std::fclose(*p.f) != 0 || blad) {
      pisz("\nBłąd zapisu zbioru %s - wyniki niepełne\n", p.name);
      ok = 0;
    }
    *p.f = nullptr;
  }
  return ok;
}

void printm3(const Sesja& s) {
  pisz("   ? - niniejsza lista");
  pisz("\n   k - wczytanie formy z klawiatury");
  pisz("\n   a - analiza wczytanej ostatnio formy");
  pisz("\n   f - analiza tekstu czytanego ze zbioru");
  pisz("\n   p - proponowanie interpretacji: ");
  pisz("%s", stan(s.tylkowlasne == 0));
  pisz("\n   b - przełącznik pisania do słownika: ");
  pisz("%s", stan(s.bezslow == 0));
  pisz("\n   s - przełącznik wierszy specjalnych: ");
  pisz("%s", stan(s.sspec == 1));
  pisz("\n   z - przełącznik filtracji: ");
  pisz("%s", stan(s.filtrowac == 1));
  pisz("\n   / - koniec analizy\n");
}

int stripnewlines(char* buf) {
  char* nl = std::strchr(buf, '\n');
  if (nl == nullptr) return 0;
  *nl = '\0';
  return 1;
}

void blok(const Analiza& a, std::string& out, int filtrowac, const char* note) {
  out += "%\n{";
  char wpis[160];
  for (int i = 0; i < a.ilewyn; ++i) {
    if (!filtruj(a, i, filtrowac, note)) continue;
    const Interpretacja& w = a.wynik[i];
    const bool ostatni = i == a.ilewyn - 1;
    const int n = std::snprintf(wpis, sizeof wpis, "{%s(%s) < %s(%s::%s)%c }%c%s", w.split, w.gram, w.haslo, w.desc,
                                w.extra, w.mark, ostatni ? ' ' : '%', ostatni ? "" : "\n");
    if (n > 0) out.append(wpis, static_cast<std::size_t>(n) < sizeof wpis ? static_cast<std::size_t>(n) : sizeof wpis - 1);
  }
  out += "}%\n";
}

void piszblok(const Sesja& s, const Analiza& a) {
  std::string out;
  blok(a, out, s.filtrowac, s.nawias);
  std::fwrite(out.data(), 1, out.size(), s.wynfile);
}

void piszpustyblok(std::FILE* f) { std::fwrite(kPustyblok.data(), 1, kPustyblok.size(), f); }

const Menu& tablicaanalizy() {
  static constexpr Komenda kKomendy[] = {
      {'?', [](Sesja& s) { printm3(s); }},
      {'k', komendak},
      {'a', [](Sesja& s) { komendaa(s); }},
      {'f', [](Sesja& s) { analizapliku(s); }},
      {'p', przelacz<&Sesja::tylkowlasne, printm3>},
      {'b',
       [](Sesja& s) {
         s.bezslow = !s.bezslow;
         if (s.bezslow == 0 && s.tylkowlasne == 1) s.tylkowlasne = 0;
         printm3(s);
       }},
      {'s', przelacz<&Sesja::sspec, printm3>},
      {'z', przelacz<&Sesja::filtrowac, printm3>},
      {'/', wyjdz},
  };
  static constexpr Menu kMenu{"KEP99 analiza> ", kKomendy, 'f', &Sesja::DAL, &Sesja::mcakey};
  return kMenu;
}

void menuanalizy(Sesja& s) {
  if (!s.batch) printm3(s);
  s.zapis().zmieniony(false);
  s.DAL = powiedz(s.otworzbaze()) ? 1 : 0;
  if (s.DAL == 0) podpowiedzbazy();
  // What a killed build or import left beside the base is put right, when
  // no other writer holds the base directory (one that does may be making
  // those files now).
  if (s.DAL == 1 && pozostalosci(katbaza) && s.zapis().blokada().sprobuj()) {
    uporzadkuj(katbaza, piszzgloszenie);
    s.zapis().blokada().oddaj();
  }
  // Nothing is written beside a base that cannot be opened.
  const bool slownik = powiedz(slowstart1(s.zapis(), s.DAL == 0));
  // A batch run does not analyse without the dictionary that its base has.
  if (s.batch && !slownik) s.DAL = 0;
  if (s.DAL == 0) {
    s.zamknijbaze();
    if (s.batch) {
      // A batch run whose base cannot be used has failed.
      s.batchpom = 1;
      zakoncz();
    }
    return;
  }
  obsluzmenu(s, tablicaanalizy());
}

}  // namespace kep
