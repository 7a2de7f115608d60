#include "shell/base_menu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "analysis/special_endings.h"
#include "base/builder.h"
#include "base/generation.h"
#include "common/console.h"
#include "common/files.h"
#include "common/lock.h"
#include "shell/state.h"
#include "common/status.h"
#include "dictionary/dictionary_file.h"
#include "shell/menu.h"
#include "shell/session.h"
#include "shell/startup.h"

namespace kep {

namespace {

// One file of the report: its path and its three texts.
struct Opis {
  const char* sciezka;
  const char* niedostepny;
  const char* zalozony;
  const char* rozmiar;
  long dzielnik;
};

// Writes the report line of one file; returns its size in bytes, -1 when it
// could not be read.
long raport(const Opis& o) {
  std::FILE* f = access(o.sciezka, R_OK) == 0 && zwykly(o.sciezka) ? std::fopen(o.sciezka, "r") : nullptr;
  struct stat st;
  if (f == nullptr || fstat(fileno(f), &st) != 0) {
    if (f != nullptr) std::fclose(f);
    pisz(o.niedostepny, o.sciezka);
    return -1;
  }
  std::time_t t = st.st_ctime;
  pisz(o.zalozony, o.sciezka, std::ctime(&t));
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  pisz(o.rozmiar, size / o.dzielnik);
  return size;
}

}  // namespace

void printm2(const Sesja& s) {
  pisz("   ? - niniejsza lista");
  pisz("\n   i - wypisanie inf. o bazie");
  pisz("\n   s - wypisanie inf. o wierszach spec.");
  pisz("\n   d - zapisanie bazy");
  pisz("\n   b - przełącznik pisania do słownika: ");
  pisz("%s", s.bezslow == 1 ? "off" : "on");
  pisz("\n   / - koniec obsługi bazy\n");
}

void piszspec() {
  const TablicaSpecjalnych t = specjalne();
  for (int i = 0; i < t.ile; ++i) {
    const Specjalny& w = t.wiersze[i];
    pisz("%3d%12s\n", i, w.pattern);
    for (int b = w.keep + 15 - w.length; b > 0; --b) piszznak(' ');
    pisz("^\n");
    // A pause for ENTER after these rows.
    if (i == 11 || i == 23 || i == 35) {
      pisz("...nacisnij ENTER ... ");
      czytajznak();
    }
  }
}

void infobaza() {
  raport({gdziebaza, "  %s     niedostępny.\n", "%s     założony %s  ", "%8ld bajtów.\n", 1});
  raport({gdziehash, "  %s     niedostępny.\n", "%s     założony %s  ", "%8ld bajtow.\n", 1});
  raport({gdzieslow, "  %s  niedostępny.\n ", "%s  założony %s  ", "%8ld pozycji.\n", kSlowRekord});
}

namespace {

// The steps of one build after its source, with the base directory
// locked: each step's progress line or failure, in the order they come.
// The record file and the hash file are made as one new generation of the
// base, put in place only when both were written whole; a build that fails
// or is stopped on the way leaves the old base as it was. False when the
// record file could not be opened and nothing was built.
bool buduj(Sesja& sesja, Budowa& b) {
  Zapis& zapis = sesja.zapis();
  Podmiana p(katbaza);
  Status s = b.otworzrekordy(p);
  if (!s) {
    powiedz(s);
    return false;
  }
  pisz("pisanie do zbioru      : %s\n", gdziebaza);
  if (sesja.bezslow == 0 && !powiedz(slowstart(zapis))) sesja.bezslow = 1;
  if (sesja.bezslow == 0) b.slownik(&zapis);

  // A terminating signal stops the reading of the source, but the build is
  // still closed properly below, so that the dictionary holds every pair it
  // held and every pair merged so far; the program ends after that.
  bool cala = powiedz(b.czytaj());
  // A rotation that failed on the way turned dictionary writing off.
  if (b.slownik() == nullptr) sesja.bezslow = 1;
  s = b.otworzhash(p);
  if (!s) {
    powiedz(s);
    cala = false;
  } else {
    pisz("tablica hash w zbiorze : %s\n", gdziehash);
    cala = powiedz(b.zapiszhash()) && cala;
    cala = cala && powiedz(b.zapiszindeks(p));
  }
  if (cala && sygnal != 0) {
    powiedz(Status(Kod::interrupted, "\nBudowa bazy przerwana - baza bez zmian\n"));
    cala = false;
  }
  if (cala) powiedz(p.zatwierdz());
  p.porzuc();
  if (sesja.bezslow == 0) powiedz(zapis.zapisz());
  sesja.zamknijbaze();
  return true;
}

}  // namespace

void budujbaze(Sesja& sesja) {
  Zapis& zapis = sesja.zapis();
  {
    Budowa b([](const std::string& uwaga) { pisz("%s", uwaga.c_str()); });
    const Status s = b.otworzzrodlo(gdzieitok);
    if (!s) {
      powiedz(s);
      return;
    }
    pisz("czytanie ze zbioru     : %s\n", gdzieitok);
    // The build writes the base files and the dictionary: one writer at a
    // time in the base directory. What a killed build or import left is
    // put right first.
    if (!powiedz(zapis.blokada().wez(piszzgloszenie))) {
      sprawdzsygnal();
      return;
    }
    uporzadkuj(katbaza, piszzgloszenie);
    if (!buduj(sesja, b)) {
      zapis.blokada().oddaj();
      return;
    }
  }  // the build's files are closed while the base directory is still locked
  zapis.blokada().oddaj();
  sprawdzsygnal();
}

const Menu& tablicabazy() {
  static constexpr Komenda kKomendy[] = {
      {'?', [](Sesja& s) { printm2(s); }},
      {'i', [](Sesja&) { infobaza(); }},
      {'s',
       [](Sesja&) {
         pisz("  Dostepne wiersze specjalne :\n");
         piszspec();
       }},
      {'d', [](Sesja& s) { budujbaze(s); }},
      {'b', przelacz<&Sesja::bezslow, printm2>},
      {'/',
       [](Sesja& s) {
         s.bezslow = 1;
         s.DAL = 0;
       }},
  };
  static constexpr Menu kMenu{"KEP99 baza> ", kKomendy, '\0', &Sesja::DAL, &Sesja::mcakey};
  return kMenu;
}

void menubazy(Sesja& s) {
  printm2(s);
  s.DAL = 1;
  obsluzmenu(s, tablicabazy());
}

}  // namespace kep
