#include "shell/analyser_menu.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "analysis/matching.h"
#include "analysis/segmentation.h"
#include "analysis/special_endings.h"
#include "analysis/word_reader.h"
#include "base/record_store.h"
#include "common/console.h"
#include "common/files.h"
#include "common/lock.h"
#include "common/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "shell/file_analysis.h"
#include "shell/startup.h"

namespace kep {

char NAJFORM[31];
char OPIS[31];
int mozenaj;
int wynanalizy;

namespace {

const char* slowo(int wlaczone) { return wlaczone ? "on" : "off"; }

// A note beginning with one of these marks a proper name or an abbreviation,
// which is not analysed.
int pomijany() { return wybor("/=+$", nawias[0]); }


void slowowy(int i) {
  const Interpretacja& w = wynik[i];
  pisz("\n forma: %s( %s )", w.split, w.gram);
  pisz("\n hasło: %s (%s::%s)%c\n", w.lemma, w.desc, w.extra, w.mark);
}

// Fills formy with the word read last and, with the switch on, the
// candidates of its special endings; wynik is emptied.
void kandydaci() {
  strcopy(INFORM, formy[0].form);
  formy[0].split[0] = '\0';
  jestform = 1;
  ilewyn = 0;
  if (sspec == 1) sprawdzspec();
}

// Leaves the menu: merges the visit's confirmations, or removes a dictionary
// that was created empty on entry, and closes the base. When another process
// holds the base directory for longer than a writer waits, the menu is not
// left and the confirmations stay pending for the next "/" (unless the input
// has ended).
void wyjdz() {
  if (modified == 1) {
    if (!batch) pisz(" - moment ... \n");
    if (changeslow()) {
      flushslow();
    } else if (slowzajety && !koniecwejscia && !sprawdzsygnal()) {
      pisz("\nPotwierdzone hasła czekają na zapis - zakończ analizę ponownie\n");
      return;
    }
  } else {
    usunpustyslow();
  }
  DAL = 0;
  zamknijbaze();
  FORM[0] = '\0';
  bezslow = 1;
  tylkowlasne = 1;
}

void komendak() {
  if (!otworzwyniki("w")) return;
  pisz(":");
  gs(INFORM, nawias, klawiatura);
  pisz("\n");
  zamknijwyniki();
}

void komendaa() {
  if (!otworzwyniki("a")) return;
  if (pomijany()) {
    piszpustyblok();
    pisz("\npomijam im. wl. lun skr.\n");
    zamknijwyniki();
    return;
  }
  kandydaci();
  for (ktora = jestform - 1; ktora >= 0; --ktora) {
    strcopy(formy[ktora].form, FORM);
    if (FORM[0] == '\0') {
      pisz("\nNie mogę analizować pustej formy.\n");
      break;
    }
    slowonly = 1;
    analizujkandydata();
  }
  if (ilewyn > 0) {
    pisz("\n %d interpret. formy: %s", ilewyn, formy[0].form);
    piszblok();
    for (int i = 0; i < ilewyn; ++i)
      if (filtruj(i)) slowowy(i);
  } else {
    std::fprintf(brakfile, "%s\n", formy[0].form);
    pisz(" ? \n");
    piszpustyblok();
  }
  zamknijwyniki();
  if (tylkowlasne == 1) return;

  pisz("\nPropozycje:  y - to, CR - szukaj dalej\n");
  ilewyn = 0;
  for (ktora = jestform - 1; ktora >= 0; --ktora) {
    strcopy(formy[ktora].form, FORM);
    if (FORM[0] == '\0') {
      pisz("\nPusta forma.\n");
      continue;
    }
    slowonly = 0;
    analizujkandydata();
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
  if (zablokujplik(fd, name) != 1 || (pusty && ftruncate(fd, 0) != 0)) {
    *zajety = 1;
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  if (f == nullptr) close(fd);
  return f;
}

int otworzwyniki(const char* mode) {
  int zajety;
  wynfile = otworzwyniklock(mode, &zajety);
  if (zajety) return 0;
  brakfile = otworzwynik("brak$$$.kep", mode);
  if (wynfile != nullptr && brakfile != nullptr) return 1;
  pisz("\nnie moge otworzyc zbioru %s do pisania\n", wynfile == nullptr ? "wyniki.kep" : "brak$$$.kep");
  zamknijwyniki();
  return 0;
}

int zamknijwyniki() {
  int ok = 1;
  const struct {
    std::FILE** f;
    const char* name;
  } pliki[] = {{&wynfile, "wyniki.kep"}, {&brakfile, "brak$$$.kep"}};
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

void printm3() {
  pisz("   ? - niniejsza lista");
  pisz("\n   k - wczytanie formy z klawiatury");
  pisz("\n   a - analiza wczytanej ostatnio formy");
  pisz("\n   f - analiza tekstu czytanego ze zbioru");
  pisz("\n   p - proponowanie interpretacji: ");
  pisz("%s", slowo(tylkowlasne == 0));
  pisz("\n   b - przełącznik pisania do słownika: ");
  pisz("%s", slowo(bezslow == 0));
  pisz("\n   s - przełącznik wierszy specjalnych: ");
  pisz("%s", slowo(sspec == 1));
  pisz("\n   z - przełącznik filtracji: ");
  pisz("%s", slowo(filtrowac == 1));
  pisz("\n   / - koniec analizy\n");
}

int stripnewlines(char* buf) {
  char* nl = std::strchr(buf, '\n');
  if (nl == nullptr) return 0;
  *nl = '\0';
  return 1;
}

void analizujkandydata() {
  poziom = -1;
  mozenaj = 0;
  NAJFORM[0] = '\0';
  if (std::strncmp(FORM, "naj", 3) == 0) {
    mozenaj = 1;
    strcopy(FORM + 3, NAJFORM);
  }
  OPIS[0] = '\0';
  wynanalizy = 0;
  if (mozenaj == 1) wynanalizy = analizuj(NAJFORM, OPIS);
  if (wynanalizy == 0) wynanalizy = analizuj(FORM, OPIS);
}

void piszblok() {
  std::fprintf(wynfile, "%c\n{", '%');
  for (int i = 0; i < ilewyn; ++i) {
    if (!filtruj(i)) continue;
    const Interpretacja& w = wynik[i];
    bool ostatni = i == ilewyn - 1;
    std::fprintf(wynfile, "{%s(%s) < %s(%s::%s)%c }%c%s", w.split, w.gram, w.lemma, w.desc, w.extra, w.mark,
                 ostatni ? ' ' : '%', ostatni ? "" : "\n");
  }
  std::fprintf(wynfile, "}%c\n", '%');
}

void piszpustyblok() { std::fprintf(wynfile, "%c\n{ }%c\n", '%', '%'); }

void menuanalizy() {
  if (!batch) printm3();
  modified = 0;
  DAL = inizbiory();
  slowstart1();
  if (DAL == 0) {
    zamknijbaze();
    if (batch) {
      // A batch run whose base cannot be used has failed.
      batchpom = 1;
      zakoncz();
    }
    return;
  }
  while (DAL == 1 && !koniecpracy) {
    if (batch)
      strcopy(batchpom == 0 ? "f" : "/", mcakey);
    else
      czytajmenu("KEP99 analiza> ", mcakey);
    while (!wybor("?/kafpszb", mcakey[0])) czytajmenu("KEP99 analiza> ", mcakey);
    if (koniecpracy) break;
    switch (mcakey[0]) {
      case '?':
        printm3();
        break;
      case 'k':
        komendak();
        break;
      case 'a':
        komendaa();
        break;
      case 'f':
        analizapliku();
        break;
      case 'p':
        tylkowlasne = !tylkowlasne;
        printm3();
        break;
      case 'b':
        bezslow = !bezslow;
        if (bezslow == 0 && tylkowlasne == 1) tylkowlasne = 0;
        printm3();
        break;
      case 's':
        sspec = !sspec;
        printm3();
        break;
      case 'z':
        filtrowac = !filtrowac;
        printm3();
        break;
      case '/':
        wyjdz();
        break;
    }
  }
}

}  // namespace kep
