// Fuzz target: the whole program, interactive, driven by fuzzed standard
// input over the fixed base and its dictionary, with a small text in the
// current directory. Any menu, command, answer or file name may come. The
// console speaks UTF-8 when the input's first byte is odd ("a" of the
// analyser menu), ISO-8859-2 when it is even ("b" of the base menu), so
// both ways of reading the keyboard are fuzzed.
//
// However the session goes, it ends (the end of input ends every menu),
// leaves no stream open, and the dictionary still holds every pair it held
// before.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/startup.h"

using namespace kep;
using namespace kep::fuzz;

namespace {

const char* const kTekst = "Kota i psa[=] widzę.%komentarz\nkotka KOTY najkota żaba[1] byłem\n";

// Names of devices and kernel files that never end or must not be read
// are the user's own business, not the program's.
bool zakazane(const std::uint8_t* data, std::size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  for (const char* z : {"/dev", "/proc", "/sys"})
    if (s.find(z) != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stalabaza();
  ziarna({{"ziarno-analiza", "a\np\nb\ns\nz\nk\nnajkota[1]\na\ny\n\n\nf\n\n/\ni\n?\n/\n"},
          {"ziarno-baza", "b\ni\nb\nd\ns\n\n\n\n/\na\nk\nkotem\na\n/\n/\n"}});
  setenv("KEP", (katalog() + "BAZA/").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (zakazane(data, size)) return 0;
  swiezo(data, size);
  polozbaze();
  zapisz(katalog() + "dane.kep", kTekst);
  usun(katalog() + "wyniki.kep");
  usun(katalog() + "brak$$$.kep");
  setenv("KEP_CONSOLE", size > 0 && (data[0] & 1) != 0 ? "utf-8" : "iso-8859-2", 1);
  {
    Sygnaly sygnaly;
    char nazwa[] = "kep99";
    char* argv[] = {nazwa, nullptr};
    const int status = kep::kep99(1, argv);
    if (status != 0) blad("an interactive session ended with status " + std::to_string(status));
  }
  sprzatnij();
  const std::vector<Para> po = pary(wczytajplik(wbazie("slow98.kep")));
  const std::set<Para> jest(po.begin(), po.end());
  for (const Para& p : pary(stalabaza().slownik))
    if (!jest.count(p)) blad("pair " + p.first + " " + p.second + " lost");
  return 0;
}
