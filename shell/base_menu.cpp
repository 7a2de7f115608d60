#include "shell/base_menu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "analysis/special_endings.h"
#include "base/builder.h"
#include "base/record_store.h"
#include "base/source_reader.h"
#include "common/console.h"
#include "common/fileops.h"
#include "common/files.h"
#include "common/lock.h"
#include "common/state.h"
#include "dictionary/dictionary_file.h"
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

void printm2() {
  pisz("   ? - niniejsza lista");
  pisz("\n   i - wypisanie inf. o bazie");
  pisz("\n   s - wypisanie inf. o wierszach spec.");
  pisz("\n   d - zapisanie bazy");
  pisz("\n   b - przełącznik pisania do słownika: ");
  pisz("%s", bezslow == 1 ? "off" : "on");
  pisz("\n   / - koniec obsługi bazy\n");
}

void infobaza() {
  raport({gdziebaza, "  %s     niedostępny.\n", "%s     założony %s  ", "%8ld bajtów.\n", 1});
  raport({gdziehash, "  %s     niedostępny.\n", "%s     założony %s  ", "%8ld bajtow.\n", 1});
  raport({gdzieslow, "  %s  niedostępny.\n ", "%s  założony %s  ", "%8ld pozycji.\n", kSlowRekord});
}

void budujbaze() {
  Infile = zwykly(gdzieitok) ? std::fopen(gdzieitok, "r") : nullptr;
  if (Infile == nullptr) {
    pisz("\nbrak zbioru %s\n", gdzieitok);
    return;
  }
  pisz("czytanie ze zbioru     : %s\n", gdzieitok);
  // The build writes the base files and the dictionary: one writer at a
  // time in the base directory.
  Zapis& zapis = zapissesji();
  if (!powiedz(zapis.blokada().wez(piszzgloszenie))) {
    std::fclose(Infile);
    Infile = nullptr;
    sprawdzsygnal();
    return;
  }
  // The records go to a new file that takes the record file's name only
  // when the build ends: an analysis of another process that holds the old
  // file in memory keeps reading it whole.
  const std::string nowa = std::string(katbaza) + "baza.tmp";
  Bazafile = niezwykly(gdziebaza) ? nullptr : std::fopen(nowa.c_str(), "w+");
  if (Bazafile == nullptr) {
    pisz("\nnie moge otworzyc zbioru %s do pisania.", gdziebaza);
    std::fclose(Infile);
    Infile = nullptr;
    zapis.blokada().oddaj();
    return;
  }
  Bazafil = 1;
  pisz("pisanie do zbioru      : %s\n", gdziebaza);
  if (bezslow == 0 && !powiedz(slowstart(zapis))) bezslow = 1;

  // A terminating signal stops the reading of the source, but the build is
  // still closed properly below, so that the dictionary holds every pair it
  // held and every pair merged so far; the program ends after that.
  budowa();
  inchar = ' ';
  if (fo_przemianuj(nowa.c_str(), gdziebaza) != 1) {
    pisz("\nBłąd zapisu zbioru %s - baza niepełna\n", gdziebaza);
    fo_usun(nowa.c_str());
  }

  hashfile = niezwykly(gdziehash) ? nullptr : std::fopen(gdziehash, "w");
  if (hashfile == nullptr) {
    pisz("nie moge otworzyc zbioru %s do pisania\n", gdziehash);
  } else {
    pisz("tablica hash w zbiorze : %s\n", gdziehash);
    hashfil = 1;
    zapiszhash(hashfile);
  }
  if (bezslow == 0) powiedz(zapis.zapisz());
  zamknijbaze();
  std::fclose(Infile);
  Infile = nullptr;
  zapis.blokada().oddaj();
  sprawdzsygnal();
}

void menubazy() {
  printm2();
  DAL = 1;
  while (DAL == 1 && !koniecpracy) {
    czytajmenu("KEP99 baza> ", mcakey);
    while (!wybor("?/idbs", mcakey[0])) czytajmenu("KEP99 baza> ", mcakey);
    if (koniecpracy) break;
    switch (mcakey[0]) {
      case '?':
        printm2();
        break;
      case 'b':
        bezslow = !bezslow;
        printm2();
        break;
      case 's':
        pisz("  Dostepne wiersze specjalne :\n");
        piszspec();
        break;
      case 'i':
        infobaza();
        break;
      case 'd':
        budujbaze();
        break;
      case '/':
        bezslow = 1;
        DAL = 0;
        break;
    }
  }
}

}  // namespace kep
