/*
 * Common ground for the fuzz targets: a temporary directory of the process's own, a small base
 * built once from a fixed source, and a console read from memory. A target has stalabaza build the
 * base and keeps its bytes in memory; for an input, swiezo resets the console and the program's
 * state, and polozbaze can put the files back on disk. The rest reads dictionary records into
 * pairs, runs the analysis with checks on its bounds, and ends the process through blad when a
 * check fails. The streams and the directory are shared by the whole process, so inputs run one
 * after another.
 */
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/analysis.h"
#include "base/resident_base.h"
#include "dictionary/resident_dictionary.h"
#include "analysis/special_endings.h"
#include "base/record_store.h"
#include "common/console.h"
#include "shell/state.h"
#include "dictionary/collation.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"
#include "shell/analyser_menu.h"
#include "shell/base_menu.h"
#include "shell/file_analysis.h"
#include "shell/session.h"
#include "shell/startup.h"

namespace kep::fuzz {

namespace {

// Final lines with runs, a chain of keys that share a slot, derivations,
// Polish letters, a key that ends in its marker, a special and a malformed
// line: the shapes the analysis walks.
const char* const kZrodlo =
    "% mała baza do fuzzingu\n"
    ";-a;m1 D.lp;-;kota psa(psa) kotka/\n"
    ";-a;ż2 D.lp;-;żaba/\n"
    ";-y;m1 M.lm;-;koty/\n"
    ";-em;m1 N.lp;-;kotem/\n"
    ";C;m1 M.lp;C;kot/\n"
    ";-sa;m1 D.lp;-ies;psa/\n"
    ";-ka;zdr D.lp>->& M.lp>/\n"
    ";-.;blp D.lp;-.;kota/\n"
    ";(ale;spój(x) ndm;(ale;ale/\n"
    ";V;m3(o) M.lp;V;oko/\n"
    ";.ami;D1;.a;kobietami rybami/\n"
    ";.amy;D3>.a>A1>x/\n"
    ";-łem;cz1 1.lp;-ć;byłem/\n"
    ";-by;cz2 war;-ć;zrobiłby/\n"
    ";-kiem;m2 N.lp;-k;ptakiem/\n"
    ";-ego;przym D.lp;-y;dobrego/\n"
    ";-ej;przym D.lp;-y;dobrej\n"
    "  najdobrzej/\n"
    ";-ami;D1;+.a;x/\n"
    ";-ami;D1;.a/\n";

const char* const kSlowa[] = {
    "kota",   "koty",      "kotem",   "kot",      "psa",       "kotka", "żaba",    "najkota",
    "kotami", "kobietami", "rybami",  "byłem",    "zrobiłbym", "ptakiem", "dobrego", "najdobrzej",
    "oko",    "ale",       "kotażeś", "kotaliby", "naj",       "x",     "ąęółśżźćń",
};

std::FILE* nul = nullptr;        // the console output
std::FILE* klaw = nullptr;       // the scripted console input of this input
// Has to outlive klaw and stay unchanged while it is open: fmemopen reads these bytes in place.
std::string klawbajty;           // its bytes

// Runs at exit, so the overload with an error code is used: a failed removal must not throw there.
void wyczysc() {
  std::error_code ec;
  std::filesystem::remove_all(katalog(), ec);
}

void zamknij(std::FILE*& f) {
  if (f != nullptr) std::fclose(f);
  f = nullptr;
}

}  // namespace

// The first call makes the directory, moves the process into it and registers its removal; later
// calls only return the path, which ends in a slash.
const std::string& katalog() {
  // Never destroyed: the removal at exit still needs it.
  static const std::string& dir = *new std::string([] {
    // Arrays, not literals, since mkdtemp writes the final name into its argument and returns a
    // pointer to it.
    char tmpl[] = "/dev/shm/kep99-fuzz-XXXXXX";
    char tmpl2[] = "/tmp/kep99-fuzz-XXXXXX";
    char* d = mkdtemp(tmpl);
    if (d == nullptr) d = mkdtemp(tmpl2);
    if (d == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::string s = std::string(d) + "/";
    mkdir((s + "BAZA").c_str(), 0755);
    if (chdir(d) != 0) std::abort();
    std::atexit(wyczysc);
    return s;
  }());
  return dir;
}

std::string wbazie(const std::string& name) { return katalog() + "BAZA/" + name; }

void zapisz(const std::string& path, const std::string& bytes) {
  zapisz(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void zapisz(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) blad("cannot write " + path);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) blad("short write " + path);
  std::fclose(f);
}

// A file that is missing reads as an empty string, just like an empty one; callers use this to see
// that a file was not built or is gone.
std::string wczytajplik(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void usun(const std::string& path) { std::remove(path.c_str()); }

void sprzatnij() {
  // The program's keyboard must let go of the stream before it is closed, or it would point at a
  // freed FILE.
  if (klawiatura == klaw) klawiatura = stdin;
  zamknij(klaw);
}

void swiezo(const std::uint8_t* klawisze, std::size_t n) {
  katalog();
  // The last input's stream goes first, because it still reads from klawbajty, which is refilled
  // below.
  sprzatnij();
  if (nul == nullptr) nul = std::fopen("/dev/null", "w");
  ekran = nul;
  klawbajty.clear();
  if (klawisze != nullptr) klawbajty.assign(reinterpret_cast<const char*>(klawisze), n);
  // fmemopen of an empty buffer is not portable; /dev/null is at its end.
  klaw = klawbajty.empty() ? std::fopen("/dev/null", "r") : fmemopen(klawbajty.data(), klawbajty.size(), "r");
  klawiatura = klaw;

  // What a fresh process holds: the starting values.
  sygnal = 0;
  poczatek();
  if (!ustawsciezki((katalog() + "BAZA/").c_str())) blad("paths do not fit");
}

// The build runs within the first call and calls swiezo and sprzatnij itself, which would drop
// keys already set for an input. So the first call belongs in a target's initializer.
const Baza& stalabaza() {
  static Baza b = [] {
    Baza w;
    w.zrodlo = kZrodlo;
    swiezo();
    // Without an old dictionary or backup on disk, the dictionary kept below comes from this build
    // alone.
    usun(wbazie("slow98.kep"));
    usun(wbazie("slownik.bak"));
    zapisz(wbazie("baza.x"), w.zrodlo);
    {
      Sesja sesja;
      sesja.bezslow = 0;
      budujbaze(sesja);
    }
    sprzatnij();
    w.rekordy = wczytajplik(wbazie("baza.kep"));
    w.hash = wczytajplik(wbazie("baza.hsh"));
    w.slownik = wczytajplik(wbazie("slow98.kep"));
    if (w.rekordy.empty() || w.hash.empty() || w.slownik.empty()) blad("the fixed base was not built");
    return w;
  }();
  return b;
}

// Only the files named here are reset; another one in BAZA, such as baza.gen, stays until its
// target removes it.
void polozbaze() {
  const Baza& b = stalabaza();
  zapisz(wbazie("baza.x"), b.zrodlo);
  zapisz(wbazie("baza.kep"), b.rekordy);
  zapisz(wbazie("baza.hsh"), b.hash);
  zapisz(wbazie("slow98.kep"), b.slownik);
  usun(wbazie("slownik.bak"));
}

const std::vector<std::string>& slowa() {
  static std::vector<std::string> v(std::begin(kSlowa), std::end(kSlowa));
  return v;
}

void analizujslowo(const kep::Baza& baza, const Slownik& slownik, const std::string& word, int slowonly, int sspec) {
  char slowo[kForma] = {};
  // A word too long for the field is cut to kForma - 1 bytes, and the zeroed array keeps it
  // terminated.
  std::memcpy(slowo, word.data(), word.size() < sizeof slowo - 1 ? word.size() : sizeof slowo - 1);
  Analiza a(baza, slownik);
  a.sspec = sspec;
  a.slowonly = slowonly;
  a.infi = 1;
  a.bezslow = 1;
  kandydaci(a, slowo);
  if (a.jestform < 1 || a.jestform > kFormy) blad("formy overrun: " + std::to_string(a.jestform));
  // The counter is the analysis's own field, so it tells which candidate is current while
  // analizujkandydata runs; the last candidate goes first.
  for (a.ktora = a.jestform - 1; a.ktora >= 0; --a.ktora) {
    std::memcpy(a.FORM, a.formy[a.ktora].form, sizeof a.FORM);
    analizujkandydata(a);
    if (a.ilewyn < 0 || a.ilewyn > kWynik) blad("wynik overrun: " + std::to_string(a.ilewyn));
  }
  for (int i = 0; i < a.ilewyn; ++i) {
    const Interpretacja& e = a.wynik[i];
    // Each field needs its terminator within its own size, or reading it as a string would run on
    // past it.
    for (auto [pole, n] : {std::pair{e.form, sizeof e.form}, std::pair{e.gram, sizeof e.gram},
                           std::pair{e.split, sizeof e.split}, std::pair{e.haslo, sizeof e.haslo},
                           std::pair{e.desc, sizeof e.desc}, std::pair{e.extra, sizeof e.extra}})
      if (std::memchr(pole, '\0', n) == nullptr) blad("an interpretation's text runs out of its field");
    if (e.mark != '+' && e.mark != '-') blad("an interpretation without its mark");
  }
}

void ziarna(const std::vector<std::pair<std::string, std::string>>& pliki) {
  const char* dir = std::getenv("KEP99_FUZZ_ZIARNA");
  // Seeds are written only on request; an ordinary fuzzing run leaves the variable unset.
  if (dir == nullptr || dir[0] == '\0') return;
  for (const auto& [nazwa, bajty] : pliki) zapisz(std::string(dir) + "/" + nazwa, bajty);
}

// The first text ends at a space or NUL, the second at the next one. "kot m1" gives kot and m1;
// "kot" and a NUL gives an empty second text, and so do two spaces after kot. A record with
// neither separator yields its first kSlowRekord - 1 bytes.
Para rozbij(const char* rec) {
  int i = 0;
  while (i < kSlowRekord && rec[i] != ' ' && rec[i] != '\0') ++i;
  Para p;
  p.first.assign(rec, static_cast<std::size_t>(i < kSlowRekord ? i : kSlowRekord - 1));
  if (i >= kSlowRekord || rec[i] == '\0') return p;
  int j = i + 1;
  while (j < kSlowRekord && rec[j] != ' ' && rec[j] != '\0') {
    // Bytes past the 21st are skipped, not refused.
    if (p.second.size() < 21) p.second += rec[j];
    ++j;
  }
  return p;
}

std::vector<Para> pary(const std::string& bytes) {
  std::vector<Para> out;
  // A part record at the end is left out: two records and five more bytes give two pairs.
  for (std::size_t p = 0; p + kSlowRekord <= bytes.size(); p += kSlowRekord) out.push_back(rozbij(bytes.data() + p));
  return out;
}

int porownaj(const Para& a, const Para& b) {
  const int h = stringcmp(a.first.c_str(), b.first.c_str());
  // The second texts decide only between equal first ones, as with kot m1 and kot m2.
  return h != 0 ? h : stringcmp(a.second.c_str(), b.second.c_str());
}

// Never returns, so callers need no way out after it; the abort makes libFuzzer report the input
// as a crash.
void blad(const std::string& what) {
  std::fprintf(stderr, "\n*** kep99 fuzz: %s\n", what.c_str());
  std::abort();
}

// A null new action only queries, so nothing changes here; the destructor puts the saved handlers
// and timer back.
Sygnaly::Sygnaly() {
  sigaction(SIGALRM, nullptr, &alrm_);
  sigaction(SIGINT, nullptr, &intr_);
  sigaction(SIGQUIT, nullptr, &quit_);
  sigaction(SIGTERM, nullptr, &term_);
  getitimer(ITIMER_REAL, &timer_);
}

Sygnaly::~Sygnaly() {
  sigaction(SIGALRM, &alrm_, nullptr);
  sigaction(SIGINT, &intr_, nullptr);
  sigaction(SIGQUIT, &quit_, nullptr);
  sigaction(SIGTERM, &term_, nullptr);
  // libFuzzer's timer repeats; the program's alarm(0) stopped it.
  struct itimerval t = timer_;
  // A zero it_value would disarm the timer whatever its interval. With 0 left and an interval of 5
  // seconds, it starts again at 5; with both 0 it stays off.
  if (t.it_value.tv_sec == 0 && t.it_value.tv_usec == 0) t.it_value = t.it_interval;
  setitimer(ITIMER_REAL, &t, nullptr);
}

}  // namespace kep::fuzz
