#include "shell/analyser_menu.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "analysis/word_reader.h"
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

const char* slowo(int wlaczone) { return wlaczone ? "on" : "off"; }

// A note beginning with one of these marks a proper name or an abbreviation,
// which is not analysed.
int pomijany() { return wybor("/=+$", nawias[0]); }


void slowowy(const Analiza& a, int i) {
  const Interpretacja& w = a.wynik[i];
  pisz("\n forma: %s( %s )", w.split, w.gram);
  pisz("\n hasło: %s (%s::%s)%c\n", w.lemma, w.desc, w.extra, w.mark);
}

// One candidate of the word typed, analysed in the mode given; what the
// dialogue confirmed is the session's.
void kandydat(Sesja& s, Analiza& a, int slowonly) {
  a.slowonly = slowonly;
  a.nowe = s.zapis().zmieniony() ? 1 : 0;
  analizujkandydata(a);
  s.zapis().zmieniony(a.nowe == 1);
}

// Leaves the menu: merges the visit's confirmations, or removes a dictionary
// that was created empty on entry, and closes the base. When another process
// holds the base directory for longer than a writer waits, the menu is not
// left and the confirmations stay pending for the next "/" (unless the input
// has ended).
void wyjdz(Sesja& s) {
  Zapis& zapis = s.zapis();
  if (zapis.zmieniony()) {
    if (!batch) pisz(" - moment ... \n");
    const Status st = zapis.zacznij();
    if (powiedz(st)) {
      powiedz(zapis.zapisz());
    } else if (st.code() == Kod::busy && !s.koniecwejscia && !sprawdzsygnal()) {
      pisz("\nPotwierdzone hasła czekają na zapis - zakończ analizę ponownie\n");
      return;
    }
  } else {
    powiedz(zapis.usunpusty());
  }
  s.DAL = 0;
  s.zamknijbaze();
  bezslow = 1;
  tylkowlasne = 1;
}

void komendak() {
  if (!otworzwyniki("w")) return;
  pisz(":");
  gs(INFORM, nawias, klawiatura, nullptr, wynfile);
  pisz("\n");
  zamknijwyniki();
}

void komendaa(Sesja& s) {
  if (!otworzwyniki("a")) return;
  if (pomijany()) {
    piszpustyblok();
    pisz("\npomijam im. wl. lun skr.\n");
    zamknijwyniki();
    return;
  }
  Analiza& a = s.analiza();
  kandydaci(a, INFORM);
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
    piszblok(a);
    for (int i = 0; i < a.ilewyn; ++i)
      if (filtruj(a, i, filtrowac, nawias)) slowowy(a, i);
  } else {
    std::fprintf(brakfile, "%s\n", a.formy[0].form);
    pisz(" ? \n");
    piszpustyblok();
  }
  zamknijwyniki();
  if (tylkowlasne == 1) return;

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

void blok(const Analiza& a, std::string& out, const char* note) {
  out += "%\n{";
  char wpis[160];
  for (int i = 0; i < a.ilewyn; ++i) {
    if (!filtruj(a, i, filtrowac, note)) continue;
    const Interpretacja& w = a.wynik[i];
    const bool ostatni = i == a.ilewyn - 1;
    const int n = std::snprintf(wpis, sizeof wpis, "{%s(%s) < %s(%s::%s)%c }%c%s", w.split, w.gram, w.lemma, w.desc,
                                w.extra, w.mark, ostatni ? ' ' : '%', ostatni ? "" : "\n");
    if (n > 0) out.append(wpis, static_cast<std::size_t>(n) < sizeof wpis ? static_cast<std::size_t>(n) : sizeof wpis - 1);
  }
  out += "}%\n";
}

void piszblok(const Analiza& a) {
  std::string out;
  blok(a, out);
  std::fwrite(out.data(), 1, out.size(), wynfile);
}

void piszpustyblok(std::FILE* f) { std::fprintf(f, "%c\n{ }%c\n", '%', '%'); }

const Menu& tablicaanalizy() {
  static constexpr Komenda kKomendy[] = {
      {'?', [](Sesja&) { printm3(); }},
      {'k', [](Sesja&) { komendak(); }},
      {'a', [](Sesja& s) { komendaa(s); }},
      {'f', [](Sesja& s) { analizapliku(s); }},
      {'p', przelacz<&tylkowlasne, printm3>},
      {'b',
       [](Sesja&) {
         bezslow = !bezslow;
         if (bezslow == 0 && tylkowlasne == 1) tylkowlasne = 0;
         printm3();
       }},
      {'s', przelacz<&sspec, printm3>},
      {'z', przelacz<&filtrowac, printm3>},
      {'/', wyjdz},
  };
  static constexpr Menu kMenu{"KEP99 analiza> ", kKomendy, 'f', &Sesja::DAL, &Sesja::mcakey};
  return kMenu;
}

void menuanalizy(Sesja& s) {
  if (!batch) printm3();
  s.zapis().zmieniony(false);
  s.DAL = powiedz(s.otworzbaze()) ? 1 : 0;
  powiedz(slowstart1(s.zapis()));
  if (s.DAL == 0) {
    s.zamknijbaze();
    if (batch) {
      // A batch run whose base cannot be used has failed.
      s.batchpom = 1;
      zakoncz();
    }
    return;
  }
  obsluzmenu(s, tablicaanalizy());
}

}  // namespace kep
