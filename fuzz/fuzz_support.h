// Shared ground of kep99's fuzz targets: a scratch directory that is the
// process's current directory and holds the base directory BAZA/, the
// program's state set back to its starting values before every input, a
// small fixed base built once by the program itself, and the checks of
// the dictionary's contents that the targets make after each input.
//
// Every target runs the real code of the program in-process, as the menus
// run it; it only replaces the console by /dev/null and, where the program
// reads the keyboard, by the fuzzed bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <sys/time.h>

namespace kep {
class Baza;
class Slownik;
}  // namespace kep

namespace kep::fuzz {

// The scratch directory (made at the first call, removed at exit), with a
// trailing '/'; the base directory is katalog() + "BAZA/".
const std::string& katalog();
std::string wbazie(const std::string& name);  // katalog() + "BAZA/" + name

void zapisz(const std::string& path, const std::string& bytes);
void zapisz(const std::string& path, const std::uint8_t* data, std::size_t size);
std::string wczytajplik(const std::string& path);  // empty when missing
void usun(const std::string& path);

// Sets the program back to its state at start-up, paths into the scratch
// directory, console output to /dev/null and console input from the given
// bytes (empty: at its end at once). Closes what an earlier input left open
// (sprzatnij); the base and the writer are each input's own.
void swiezo(const std::uint8_t* klawisze = nullptr, std::size_t n = 0);
// Closes the results file and the text that the program may hold, as the
// end of the program does, and the scripted console input.
void sprzatnij();

// The fixed base: its source and the three files the program built from it
// with dictionary writing on (baza.kep, baza.hsh, slow98.kep).
struct Baza {
  std::string zrodlo, rekordy, hash, slownik;
};
const Baza& stalabaza();
// Writes the fixed base's files into BAZA/ (source, record file, hash file,
// dictionary), removing the dictionary backup.
void polozbaze();
// Words the fixed base knows, in the shapes the analysis handles (special
// endings, "naj", derivations), and a few it does not.
const std::vector<std::string>& slowa();
// Analyses one word over the base and dictionary given as the file
// analysis does (candidates of the special endings when sspec is on, the
// "naj" rule, every candidate), with no dialogue, collecting confirmed
// interpretations only or all (slowonly), and checks that wynik holds no
// more than its entries and every text of an entry ends inside its field.
void analizujslowo(const kep::Baza& baza, const Slownik& slownik, const std::string& word, int slowonly, int sspec);

// When the environment names a directory in KEP99_FUZZ_ZIARNA, writes the
// given seed inputs into it (name, bytes): the fuzz script seeds each
// corpus this way with what the fixed base gives.
void ziarna(const std::vector<std::pair<std::string, std::string>>& pliki);

// One record of a dictionary file split as the lookup splits it: headword
// up to the first blank or NUL, description up to the next (at most 21),
// the additions being left out.
using Para = std::pair<std::string, std::string>;
Para rozbij(const char* rec);
std::vector<Para> pary(const std::string& bytes);
// stringcmp on headword, then on description: <0, 0, >0.
int porownaj(const Para& a, const Para& b);

// A property of the program does not hold: says what, and aborts, so that
// libFuzzer keeps the input.
[[noreturn]] void blad(const std::string& what);

// Keeps libFuzzer's own signal handlers and its timer while the program's
// code installs and arms its own (SIGALRM for the progress dots, the
// terminating signals), and puts them back afterwards.
class Sygnaly {
 public:
  Sygnaly();
  ~Sygnaly();
  Sygnaly(const Sygnaly&) = delete;
  Sygnaly& operator=(const Sygnaly&) = delete;

 private:
  struct sigaction alrm_, intr_, quit_, term_;
  struct itimerval timer_;
};

}  // namespace kep::fuzz
