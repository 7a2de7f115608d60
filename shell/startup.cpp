#include "shell/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "base/resident_base.h"
#include "common/console.h"
#include "common/mapped_file.h"
#include "shell/state.h"
#include "common/text.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/resident_dictionary.h"
#include "shell/analyser_menu.h"
#include "shell/base_menu.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/session.h"
#include "shell/token_filter.h"

#ifndef KEP99_VERSION
#error "KEP99_VERSION is given by the build (the project's version in CMakeLists.txt)"
#endif

namespace kep {

namespace {

volatile std::sig_atomic_t dzwonek = 0;  // the alarm rang since the last dot

const char* const kPliki[] = {"baza.x", "baza.kep", "baza.hsh", "slow98.kep", "slownik.bak"};



void instaluj(int sig, void (*handler)(int), bool restart) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // A terminating signal must interrupt a read from the keyboard, so that
  // the main flow can act on it; the alarm must not disturb any call.
  sa.sa_flags = restart ? SA_RESTART : 0;
  sigaction(sig, &sa, nullptr);
}

// The command line's usage, for -h and --help.
void uzycie() {
  pisz("%s",
       "Użycie: kep99 [OPCJE]\n"
       "\n"
       "  kep99                praca interakcyjna: menu i pytania\n"
       "  kep99 -b [PLIK]      analiza wsadowa tekstu PLIK (bez niego: dane.kep)\n"
       "                       do zbiorów wyniki.kep i brak$$$.kep\n"
       "  kep99 -t [PLIK|-]    filtr: analiza tekstu PLIK (bez niego lub z \"-\":\n"
       "                       wejścia), na wyjście wiersz na interpretację:\n"
       "                       słowo, hasło, charakterystyka, kod, odcięcie, znak\n"
       "  kep99 --restore-dictionary\n"
       "                       przywrócenie słownika z jego poprzedniej wersji\n"
       "                       (slownik.bak), bezpieczne dla innych procesów\n"
       "  kep99 -h, --help     ten opis\n"
       "  kep99 --version      wersja programu\n"
       "\n"
       "Opcje po -b lub -t, w dowolnej kolejności z nazwą tekstu:\n"
       "  -s, --special-endings\n"
       "                       wiersze specjalne (odcinanie końcówek)\n"
       "  -p, --proposals      także propozycje, interpretacje niepotwierdzone\n"
       "                       w słowniku (ze znakiem -), bez pytań\n"
       "  -j N, --jobs=N       N wątków (1 do 256), wyniki jak przy jednym\n"
       "  -e KOD, --encoding=KOD\n"
       "                       kodowanie tekstu i wyników: utf-8 lub iso-8859-2\n"
       "                       (domyślne: utf-8 z -t, iso-8859-2 z -b)\n"
       "  -q, --quiet          bez ostrzeżeń o znakach tekstu i bez postępu pracy\n"
       "  --json               tylko z -t: obiekt JSON na słowo (JSON Lines)\n"
       "  --markup             tylko z -t: % komentarze i [...] notatki jak w -b\n"
       "  --case exact|ignore tylko z -t: odczyty pisowni słowa (domyślne)\n"
       "                       lub wszystkich jego pisowni (baza z leksykonu)\n"
       "  --                   koniec opcji: dalej już tylko nazwa tekstu\n"
       "Wartość może stać w tym samym słowie lub w następnym (-j4, -j 4,\n"
       "--jobs=4, --jobs 4), opcje bez wartości można łączyć (-sp).\n"
       "\n"
       "Zmienne środowiska:\n"
       "  KEP                  katalog bazy i słownika, zakończony \"/\" (BAZA/)\n"
       "  XDG_DATA_HOME        katalog bazy dla -t, gdy KEP nie jest ustawiona\n"
       "                       i nie ma BAZA/: $XDG_DATA_HOME/kep99/ (bez niej:\n"
       "                       ~/.local/share/kep99/)\n"
       "  KEP_CONSOLE          utf-8 lub iso-8859-2: kodowanie konsoli (bez niej:\n"
       "                       UTF-8 na terminalu, gdy lokalizacja jest UTF-8)\n"
       "\n"
       "Więcej: man kep99\n");
}

void miniinfo() {
  pisz("Pracujesz interakcyjnie --- wykonanie wsadowe wymaga \n");
  pisz("ponownego wywołania, z parametrem: -b \n\n");
  pisz("W trybie wsadowym dane czytane są ze zbioru dane.kep a wyniki \n");
  pisz("zapisywane w zbiorze wyniki.kep .\n\n");
  pisz("Tryb interakcyjny wymaga wywołania bez parametrów.\n\n");
  pisz("Program zakłada istnienie bazy w katalogu %s ,\n", katbaza);
  pisz("można to zmienić ustawiając zmienną KEP.\n");
}

}  // namespace

int ustawsciezki(const char* prefix) {
  // The prefix and the longest file name with its NUL must fit 100 bytes.
  if (std::strlen(prefix) + std::strlen("slownik.bak") + 1 > static_cast<std::size_t>(kSciezka)) return 0;
  char* const cele[] = {gdzieitok, gdziebaza, gdziehash, gdzieslow, gdzieslowbak};
  for (char* c : cele) strcopy(prefix, c, kSciezka);
  strcopy(prefix, katbaza);
  for (int i = 0; i < 5; ++i) strappend(kPliki[i], cele[i], kSciezka);
  return 1;
}


void poczatek() { koniecpracy = 0; }

void konczprace(int sig) { sygnal = sig; }

void wypiszznak(int) {
  instaluj(SIGALRM, wypiszznak, true);
  alarm(20);
  dzwonek = 1;
}

void kropka() {
  if (dzwonek == 0) return;
  dzwonek = 0;
  piszznak('.');
}

int wybor(const char* klawisze, char c) { return c != '\0' && std::strchr(klawisze, c) != nullptr; }

void printm1() {
  pisz("   ? - niniejsza lista");
  pisz("\n   i - mini-info");
  pisz("\n   b - baza");
  pisz("\n   a - analizator");
  pisz("\n   / - koniec pracy\n");
}

const Menu& menuglowne() {
  static constexpr Komenda kKomendy[] = {
      {'?', [](Sesja&) { printm1(); }},
      {'i', [](Sesja&) { miniinfo(); }},
      {'b', menubazy},
      {'a', menuanalizy},
      {'/',
       [](Sesja& s) {
         if (!s.batch) pisz(" - moment ... \n");
         s.DALEJ = 0;
       }},
  };
  static constexpr Menu kMenu{"KEP99> ", kKomendy, 'a', &Sesja::DALEJ, &Sesja::cakey};
  return kMenu;
}

int kep99(int argc, char** argv) {
  // The token filter's standard output is its data: it says everything else
  // on standard error.
  const bool filtrowanie = argc > 1 && std::strcmp(argv[1], "-t") == 0;
  if (filtrowanie) ekran = stderr;
  ustawkonsole();
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    uzycie();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    pisz("kep99 %s\n", KEP99_VERSION);
    return 0;
  }
  Sesja sesja;
  const char* prefix = std::getenv("KEP");
  // The filter, with KEP unset and no BAZA/ here, reads the base that the
  // lexicon set-up put in the user's data directory.
  const std::string dane = prefix == nullptr && filtrowanie ? katalogdanych() : std::string();
  struct stat st;
  if (prefix == nullptr && !dane.empty() && !(stat("BAZA", &st) == 0 && S_ISDIR(st.st_mode))) {
    if (!ustawsciezki(dane.c_str())) {
      pisz("\nZa długa ścieżka katalogu bazy %s (najwyżej %d znaków) !\n", dane.c_str(),
           kSciezka - static_cast<int>(sizeof "slownik.bak"));
      return -1;
    }
  } else if (!ustawsciezki(prefix != nullptr ? prefix : "BAZA/")) {
    pisz("\nZa długa wartość zmiennej KEP (najwyżej %d znaków) !\n",
         kSciezka - static_cast<int>(sizeof "slownik.bak"));
    return -1;
  }
  // The dictionary's backup put back, safely for whoever reads or writes
  // the base meanwhile (what the messages of a cut dictionary advise).
  if (argc == 2 && std::strcmp(argv[1], "--restore-dictionary") == 0) {
    instaluj(SIGINT, konczprace, false);
    instaluj(SIGTERM, konczprace, false);
    return powiedz(sesja.zapis().przywroc()) ? 0 : -1;
  }
  instaluj(SIGALRM, wypiszznak, true);
  instaluj(SIGINT, konczprace, false);
  instaluj(SIGQUIT, konczprace, false);
  instaluj(SIGTERM, konczprace, false);
  // A write beyond the file-size limit then fails as on a full disk, and
  // is reported where it fails, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  poczatek();

  if (argc > 1) {
    if (filtrowanie) {
      Opcje o;
      Odmowa od;
      if (!czytajopcje(argc, argv, o, &od)) {
        odmow(od);
        return -1;
      }
      return filtr(argc, argv);
    }
    if (std::strcmp(argv[1], "-b") != 0) {
      pisz("\n Nie rozumiem parametrów !");
      return -1;
    }
    if (wsadowy(sesja, argc, argv) != 0) return -1;
  }
  if (!sesja.batch) {
    pisz("\033c");
    pisz("KEP99: v3.4a:");
    pisz("%s", "Apr 13 2000");
    pisz(":: SO Linux/Windows");
    pisz("\n-----------------------------------\n");
    printm1();
  }

  obsluzmenu(sesja, menuglowne());

  // The one place where the program ends: whatever is still open is
  // closed, and the status goes to the caller.
  sesja.zamknijbaze();
  // A signal caught after the last safe point still ends the run as one.
  if (!sprawdzsygnal()) return sesja.porzucone ? -1 : 0;
  if (sygnal != 0) {
    std::fputs("\nOK.\n", ekran);
    std::fflush(ekran);
  }
  return -1;
}

int uruchom(int argc, char** argv) {
  // A standard stream that the caller closed would be taken by the first
  // file opened (the filter would read a base file as its text, a message
  // would be written into it): each is opened on /dev/null first.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int n = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (n >= 0 && n != fd) {
      dup2(n, fd);
      close(n);
    }
  }
  // Standard output is unbuffered from the start, before anything is
  // written to it, so that the progress dots and marks show at once.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const int status = kep99(argc, argv);
  // A base file cut or rewritten in place under the analysis (mapped_file.h)
  // gave it zeros for what was cut: what it wrote after that may lack
  // readings, and the run counts as failed.
  if (uciete() == 0) return status;
  pisz("\nZbiór bazy został zmieniony w trakcie analizy - wyniki mogą być niepełne\n");
  return -1;
}

}  // namespace kep
