#include "shell/file_analysis.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "analysis/engine.h"
#include "analysis/word_reader.h"
#include "base/resident_base.h"
#include "common/console.h"
#include "common/memo.h"
#include "common/potok.h"
#include "shell/state.h"
#include "common/text.h"
#include "shell/analyser_menu.h"
#include "shell/batch_encoding.h"
#include "shell/progress.h"
#include "shell/session.h"
#include "shell/startup.h"

namespace kep {

namespace {

// The name of the text: from the command line in batch mode, else typed at
// the prompt; "dane.kep" when none is given.
void nazwa(Sesja& s) {
  if (s.batch) {
    strcopy(s.plikwsadowy != nullptr ? s.plikwsadowy : "dane.kep", s.filename);
    return;
  }
  pisz("\nNazwa pliku z tekstem [dane.kep]: ");
  if (!czytaj(s.filename, kNazwa)) s.filename[0] = '\0';
  stripnewlines(s.filename);
  if (s.filename[0] == '\0') strcopy("dane.kep", s.filename);
}

// What the analysis of a word gave: its block, empty when it has no
// interpretations, and its "-" marks, which an analysis with the console's
// dialogue wrote as they came and one on a thread of its own only counted.
struct Wynikslowa {
  std::string blok;
  long minusy = 0;
  bool wypisane = false;  // the marks are on the console already
};

void analizujdobloku(Analiza& a, int filtrowac, const char* inform, const char* note, Wynikslowa& w) {
  a.minusy = 0;
  analizujslowo(a, inform);
  w.blok.clear();
  if (a.ilewyn > 0) blok(a, w.blok, filtrowac, note);
  w.minusy = a.minusy;
  w.wypisane = a.rozmowa != nullptr;
}

// The memo keeps a word's block with the number of its marks in front (four
// bytes, little-endian), so that the word met again writes them too.
std::string dopamieci(const Wynikslowa& w) {
  std::string v(4, '\0');
  for (int i = 0; i < 4; ++i) v[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<unsigned long>(w.minusy) >> (8 * i));
  return v + w.blok;
}
long minusyzpamieci(std::string_view& v) {
  unsigned long n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(v[static_cast<std::size_t>(i)]);
  v.remove_prefix(4);
  return static_cast<long>(n);
}

// 1 when the word's block cannot depend on its note, so that it can be kept.
bool stalyblok(int filtrowac, const char* note) { return filtrowac == 0 || note[0] != '1'; }

// The word (inform, note) into the results files (the results file wyn):
// its block from the memo, else the one that policz() gives; counted in the
// session.
template <class Policz>
void zapiszslowo(Sesja& s, std::FILE* wyn, const char* inform, const char* note, Policz&& policz) {
  if (pomijany(note)) {
    ++s.ileform;
    ++s.ilewlasnych;
    piszpustyblok(wyn);
    return;
  }
  if (inform[0] == '\0') return;
  ++s.ileform;
  const bool stala = stalyblok(s.filtrowac, note);
  std::string_view gotowy;
  const Wynikslowa* w = nullptr;
  long minusy = 0;  // marks still to be written
  if (stala && s.bloki.znajdz(inform, gotowy)) {
    minusy = minusyzpamieci(gotowy);
  } else {
    w = &policz();
    if (!w->wypisane) minusy = w->minusy;
    gotowy = w->blok;
  }
  for (long i = 0; i < minusy; ++i) pisz("-");
  if (gotowy.empty()) {
    std::fprintf(s.brakfile, "%s\n", inform);
    ++s.ilezlych;
    piszpustyblok(wyn);
  } else {
    std::fwrite(gotowy.data(), 1, gotowy.size(), wyn);
  }
  if (w != nullptr && stala) s.bloki.zapisz(inform, dopamieci(*w));
}

// One word of the text with its echo, as read for the threads.
struct Slowo {
  char inform[kForma];
  char nawias[kNawias];
  std::size_t echo;     // where its echo ends in the part's echo
  bool policz = false;  // analysed on a thread: the first time it is met
  Wynikslowa w;
};

// A part of the text: its words and the echo of the text read with them.
struct Partia {
  std::string echo;
  std::vector<Slowo> slowa;
};

constexpr int kSlowaPartii = 1024;

// Reads the next part of the text with its echo; false, with nothing read,
// when the end was met before. koniec is set once the text ended, przerwany
// once a terminating signal cut the reading (the part is then incomplete).
// A word is given to the threads the first time it is met: the next time
// the memo of the blocks already holds it, as it is written in the order of
// the text (unless the memo was full; then it is analysed as it is written).
bool czytajpartie(const Sesja& sesja, Partia& p, Memo& widziane, Miejsce& miejsce, bool& koniec, bool& przerwany) {
  if (koniec) return false;
  char* bufor = nullptr;
  std::size_t dl = 0;
  std::FILE* echo = open_memstream(&bufor, &dl);
  if (echo == nullptr) {
    koniec = przerwany = true;
    return false;
  }
  p.slowa.clear();
  p.slowa.reserve(kSlowaPartii);
  std::string_view v;
  while (static_cast<int>(p.slowa.size()) < kSlowaPartii) {
    Slowo s;
    const int r = gs(s.inform, s.nawias, sesja.Infile, nullptr, echo, &miejsce);
    if (sprawdzsygnal()) {
      koniec = przerwany = true;
      break;
    }
    std::fflush(echo);
    s.echo = dl;
    if (!pomijany(s.nawias) && s.inform[0] != '\0') {
      const bool stala = stalyblok(sesja.filtrowac, s.nawias);
      s.policz = !stala || !widziane.znajdz(s.inform, v);
      if (s.policz && stala) widziane.zapisz(s.inform, "");
    }
    p.slowa.push_back(std::move(s));
    if (r == -1) {
      koniec = true;
      break;
    }
  }
  std::fclose(echo);
  p.echo.assign(bufor, dl);
  std::free(bufor);
  return !przerwany;
}

void zapiszpartie(Sesja& sesja, Partia& p, Analiza& tutaj, Postep& postep) {
  const long formy = sesja.ileform;
  std::size_t b = 0;
  Wynikslowa w;
  for (Slowo& s : p.slowa) {
    std::fwrite(p.echo.data() + b, 1, s.echo - b, sesja.wynfile);
    b = s.echo;
    zapiszslowo(sesja, sesja.wynfile, s.inform, s.nawias, [&]() -> const Wynikslowa& {
      if (s.policz) return s.w;
      analizujdobloku(tutaj, sesja.filtrowac, s.inform, s.nawias, w);
      return w;
    });
    kropka();
  }
  postep.slowa(sesja.ileform - formy);
}

// The word loop on watki threads: the text is read here, its parts are
// analysed on the threads, and each part is written here, in order, as the
// loop on one thread would have written it.
void rownolegle(Sesja& sesja, const Analiza& wzor, int watki, Miejsce& miejsce, Postep& postep) {
  std::vector<Analiza> a(static_cast<std::size_t>(watki) + 1, wzor);
  for (Analiza& x : a) x.rozmowa = nullptr;  // the "-" marks are counted, written here in order
  const int filtrowac = sesja.filtrowac;
  Potok<Partia> potok(watki, [&a, filtrowac](int w, Partia& p) {
    for (Slowo& s : p.slowa)
      if (s.policz) analizujdobloku(a[static_cast<std::size_t>(w)], filtrowac, s.inform, s.nawias, s.w);
  });
  const std::size_t naraz = 2 * static_cast<std::size_t>(watki) + 2;
  Memo widziane;
  bool koniec = false, przerwany = false;
  for (Partia p; czytajpartie(sesja, p, widziane, miejsce, koniec, przerwany);) {
    for (Partia gotowa; potok.ile() >= naraz || potok.gotowe();) {
      potok.wez(gotowa);
      zapiszpartie(sesja, gotowa, a.back(), postep);
    }
    potok.daj(std::move(p));
  }
  // After a signal what is still under way is left: the run ends at once.
  for (Partia gotowa; !przerwany && potok.wez(gotowa);) zapiszpartie(sesja, gotowa, a.back(), postep);
}

// The word loop on this thread.
void pojedynczo(Sesja& s, Analiza& a, Miejsce& miejsce, Postep& postep) {
  Wynikslowa w;
  int koniec;
  do {
    koniec = gs(s.INFORM, s.nawias, s.Infile, nullptr, s.wynfile, &miejsce);
    // A terminating signal met while reading ends the run at once, the word
    // that it cut unanalysed.
    if (sprawdzsygnal()) break;
    const long formy = s.ileform;
    zapiszslowo(s, s.wynfile, s.INFORM, s.nawias, [&]() -> const Wynikslowa& {
      analizujdobloku(a, s.filtrowac, s.INFORM, s.nawias, w);
      return w;
    });
    kropka();
    postep.slowa(s.ileform - formy);
  } while (koniec != -1 && !sprawdzsygnal());
}

// 1 when both streams are open on one file.
bool tensam(std::FILE* a, std::FILE* b) {
  struct stat sa, sb;
  return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

long czasstart(Sesja& s) {
  s.lrzecz1 = static_cast<long>(times(&s.buf1));
  return s.lrzecz1;
}

void czasstop(Sesja& s, const char* tytul) {
  s.lrzecz2 = static_cast<long>(times(&s.buf2));
  pisz("\n%s:\nrzeczywisty %.2f,\nCPU użytkowy %.2f,\nCPU systemowy %.2f\n", tytul, (s.lrzecz2 - s.lrzecz1) / 100.0,
       static_cast<double>(s.buf2.tms_utime - s.buf1.tms_utime) / 100.0,
       static_cast<double>(s.buf2.tms_stime - s.buf1.tms_stime) / 100.0);
}

namespace {

// A failure that ends a batch run; interactively the command just ends.
int niepowodzenie(const Sesja& s) {
  if (!s.batch) return 0;
  zakoncz();
  return -1;
}

// 1 when the stream is open on a directory, which reads as nothing.
bool katalog(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

void zamknijtekst(Sesja& s) {
  std::fclose(s.Infile);
  s.Infile = nullptr;
  s.Infi = 0;
}

// The text and the results files of a run in UTF-8 put behind the streams
// that convert them; the name of the one whose stream cannot be made, else
// nullptr. Each of the session's streams is then the one open on its file.
const char* wutf8(Sesja& s) {
  const bool cicho = s.cicho;
  std::FILE* const t = czytajutf8(s.Infile, [cicho](const std::string& raport) {
    if (!cicho) naboku("%s", raport.c_str());
  });
  if (t == nullptr) return s.filename;
  s.Infile = t;
  for (auto [f, nazwa] : {std::pair{&s.wynfile, "wyniki.kep"}, std::pair{&s.brakfile, "brak$$$.kep"}}) {
    std::FILE* const u = piszutf8(*f);
    if (u == nullptr) return nazwa;
    *f = u;
  }
  return nullptr;
}

}  // namespace

int analizapliku(Sesja& s) {
  if (s.batch && s.plikwsadowy != nullptr && dlugosc(s.plikwsadowy, kNazwaWsad) >= static_cast<std::size_t>(kNazwaWsad)) {
    pisz("\nZa długa nazwa pliku z tekstem.\n");
    return niepowodzenie(s);
  }
  nazwa(s);
  if (koniecpracy) return -1;
  s.Infile = std::fopen(s.filename, "r");
  if (s.Infile != nullptr && katalog(s.Infile)) {
    std::fclose(s.Infile);
    s.Infile = nullptr;
  }
  if (s.Infile == nullptr) {
    pisz("\nBrak zbioru: %s \n", s.filename);
    return niepowodzenie(s);
  }
  s.Infi = 1;
  const int tekst = fileno(s.Infile);  // the text's own descriptor, whatever stream reads it
  bool dalej = otworzwyniki(s, "a");
  if (dalej && (tensam(s.Infile, s.wynfile) || tensam(s.Infile, s.brakfile))) {
    // Appending to the text while reading it would never reach its end.
    pisz("\nZbiór %s jest zbiorem wyników - nie analizuję\n", s.filename);
    zamknijwyniki(s);
    dalej = false;
  }
  if (const char* nie = dalej && s.batch && s.utf8wsadu ? wutf8(s) : nullptr; nie != nullptr) {
    pisz("\nnie moge otworzyc zbioru %s do %s\n", nie, nie == s.filename ? "czytania" : "pisania");
    zamknijwyniki(s);
    dalej = false;
  }
  if (!dalej) {
    // Analysing into nothing, or into the text itself, would lose the run.
    zamknijtekst(s);
    return niepowodzenie(s);
  }
  if (s.batch && !s.kodowaniewsadu && !s.cicho && wygladanautf8(tekst))
    naboku("kep99: tekst %s wygląda na UTF-8, a jest czytany jako ISO-8859-2: czy chodziło o -e utf-8 ?\n",
           s.filename);
  alarm(20);
  s.ileform = s.ilezlych = s.ilewlasnych = 0;
  czasstart(s);
  std::fflush(ekran);

  Analiza& a = s.analiza();
  s.bloki.wyczysc();
  Miejsce miejsce;
  {
    Postep postep(tekst, s.batch && !s.cicho);
    if (s.batch && s.watkiwsadu > 1)
      rownolegle(s, a, s.watkiwsadu, miejsce, postep);
    else
      pojedynczo(s, a, miejsce, postep);
  }
  if (s.batch && miejsce.notatka > 0 && !koniecpracy)
    naboku("kep99: %s:%ld: notatka \"[\" nie jest zamknięta: reszta tekstu jest czytana jako notatka\n", s.filename,
           miejsce.notatka);

  alarm(0);
  if (koniecpracy) {
    zamknijwyniki(s);
    zamknijtekst(s);
    return -1;
  }
  pisz("\n");
  const int zapisane = zamknijwyniki(s);
  pisz("\nZanalizowano %ld form.\n", s.ileform);
  pisz("\nPominieto im. wl. i skrot. %ld.\n", s.ilewlasnych);
  pisz("\nNie rozpoznano %ld form.\n", s.ilezlych);
  czasstop(s, "Czas analizy zbioru");
  s.bloki.wyczysc();
  zamknijtekst(s);
  if (s.batch) s.batchpom = 1;
  // Results that did not all reach the disk are a failed run.
  if (!zapisane) return niepowodzenie(s);
  return 1;
}

}  // namespace kep
