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

// The word (inform, note) into the results files that cel stands for: its
// block from the memo, else the one that policz() gives; counted there.
// cel gives pusty(), blok(text), brak(word), minusy(n), forma(), wlasna(),
// zla(), znajdz(word, value) and zapisz(word, value).
template <class Cel, class Policz>
void zapiszslowo(Cel& cel, int filtrowac, const char* inform, const char* note, Policz&& policz) {
  if (pomijany(note)) {
    cel.forma();
    cel.wlasna();
    cel.pusty();
    return;
  }
  if (inform[0] == '\0') return;
  cel.forma();
  const bool stala = stalyblok(filtrowac, note);
  std::string_view gotowy;
  const Wynikslowa* w = nullptr;
  long minusy = 0;  // marks still to be written
  if (stala && cel.znajdz(inform, gotowy)) {
    minusy = minusyzpamieci(gotowy);
  } else {
    w = &policz();
    if (!w->wypisane) minusy = w->minusy;
    gotowy = w->blok;
  }
  cel.minusy(minusy);
  if (gotowy.empty()) {
    cel.brak(inform);
    cel.zla();
    cel.pusty();
  } else {
    cel.blok(gotowy);
  }
  if (w != nullptr && stala) cel.zapisz(inform, dopamieci(*w));
}

// The session's results files, its counts and its memo of the blocks.
struct DoSesji {
  Sesja& s;
  void pusty() { piszpustyblok(s.wynfile); }
  void blok(std::string_view b) { std::fwrite(b.data(), 1, b.size(), s.wynfile); }
  void brak(const char* inform) { std::fprintf(s.brakfile, "%s\n", inform); }
  void minusy(long n) {
    for (long i = 0; i < n; ++i) pisz("-");
  }
  void forma() { ++s.ileform; }
  void wlasna() { ++s.ilewlasnych; }
  void zla() { ++s.ilezlych; }
  bool znajdz(const char* inform, std::string_view& v) { return s.bloki.znajdz(inform, v); }
  void zapisz(const char* inform, const std::string& v) { s.bloki.zapisz(inform, v); }
};

// A part of the text for the threads: whole lines, cut where the reader
// starts afresh (Ciecie), and what its words gave: its bytes of the two
// results files, its "-" marks and its counts, written in the order of the
// parts as one thread would have written them.
struct Partia {
  std::string tekst;
  long wiersz = 1;   // the line it begins on
  long notatka = 0;  // the line of a note that its end cut short, or 0
  std::string wyniki, brak;
  long minusy = 0, formy = 0, wlasne = 0, zle = 0;
};

// What one thread keeps, and the memo of the blocks that the threads share.
struct Watek {
  Analiza a;
  MemoWspolny& bloki;
  Wynikslowa w;
  std::string znalezione;
};

// A part's results, as its thread makes them.
struct DoPartii {
  Partia& p;
  Watek& t;
  void pusty() { p.wyniki += kPustyblok; }
  void blok(std::string_view b) { p.wyniki += b; }
  void brak(const char* inform) {
    p.brak += inform;
    p.brak += '\n';
  }
  void minusy(long n) { p.minusy += n; }
  void forma() { ++p.formy; }
  void wlasna() { ++p.wlasne; }
  void zla() { ++p.zle; }
  bool znajdz(const char* inform, std::string_view& v) {
    if (!t.bloki.znajdz(inform, t.znalezione)) return false;
    v = t.znalezione;
    return true;
  }
  void zapisz(const char* inform, const std::string& v) { t.bloki.zapisz(inform, v); }
};

// Reads and analyses the words of a part on a thread of its own.
void analizujpartie(Watek& t, int filtrowac, Partia& p) {
  DoPartii cel{p, t};
  Miejsce miejsce;
  miejsce.wiersz = p.wiersz;
  const char* z = p.tekst.data();
  const char* const koniec = z + p.tekst.size();
  char inform[kForma], nawias[kNawias];
  int r;
  do {
    r = gs(inform, nawias, z, koniec, p.wyniki, &miejsce);
    zapiszslowo(cel, filtrowac, inform, nawias, [&]() -> const Wynikslowa& {
      analizujdobloku(t.a, filtrowac, inform, nawias, t.w);
      return t.w;
    });
  } while (r != -1);
  p.notatka = miejsce.notatka;
}

constexpr std::size_t kPartia = 64 * 1024;  // a part: whole lines of about this many bytes
constexpr std::size_t kOdczyt = 16 * 1024;   // one read of the text

// The text read in parts, each cut right after the first line end at
// least kPartia bytes into it where the reader starts afresh.
class Krojenie {
 public:
  explicit Krojenie(std::FILE* f) : f_(f) {}

  // The next part into p; false when the text has ended, or a terminating
  // signal cut the reading (przerwany then set).
  bool nastepna(Partia& p, bool& przerwany) {
    p.tekst.swap(reszta_);
    reszta_.clear();
    p.wiersz = 1 + ciecie_.wiersze;
    std::size_t zbadane = 0;
    for (;;) {
      const std::size_t ciecie = ciecie_.szukaj(p.tekst.data() + zbadane, p.tekst.size() - zbadane,
                                                zbadane < kPartia ? kPartia - zbadane : 0);
      if (ciecie > 0) {
        reszta_.assign(p.tekst, zbadane + ciecie);
        p.tekst.resize(zbadane + ciecie);
        return true;
      }
      zbadane = p.tekst.size();
      if (koniec_) return !p.tekst.empty();
      const std::size_t bylo = p.tekst.size();
      p.tekst.resize(bylo + kOdczyt);
      const std::size_t n = std::fread(p.tekst.data() + bylo, 1, kOdczyt, f_);
      p.tekst.resize(bylo + n);
      if (sprawdzsygnal()) {
        przerwany = true;
        return false;
      }
      if (n < kOdczyt) koniec_ = true;
    }
  }

 private:
  std::FILE* f_;
  Ciecie ciecie_;
  std::string reszta_;  // read past the last cut, not scanned yet
  bool koniec_ = false;
};

void zapiszpartie(Sesja& sesja, Partia& p, Miejsce& miejsce, Postep& postep) {
  std::fwrite(p.wyniki.data(), 1, p.wyniki.size(), sesja.wynfile);
  std::fwrite(p.brak.data(), 1, p.brak.size(), sesja.brakfile);
  DoSesji{sesja}.minusy(p.minusy);
  sesja.ileform += p.formy;
  sesja.ilewlasnych += p.wlasne;
  sesja.ilezlych += p.zle;
  miejsce.notatka = p.notatka;
  kropka();
  postep.slowa(p.formy);
}

// The word loop on watki threads: the text is read here in parts of whole
// lines, each part is read, analysed and put in the form of the results on
// a thread, and the parts are written here in order.
void rownolegle(Sesja& sesja, const Analiza& wzor, int watki, Miejsce& miejsce, Postep& postep) {
  MemoWspolny bloki;
  std::vector<Watek> t;
  t.reserve(static_cast<std::size_t>(watki));
  for (int i = 0; i < watki; ++i) {
    t.push_back(Watek{wzor, bloki, {}, {}});
    t.back().a.rozmowa = nullptr;  // the "-" marks are counted, written here in order
  }
  const int filtrowac = sesja.filtrowac;
  Potok<Partia> potok(watki, [&t, filtrowac](int w, Partia& p) {
    analizujpartie(t[static_cast<std::size_t>(w)], filtrowac, p);
    p.tekst = std::string();
  });
  const std::size_t naraz = 2 * static_cast<std::size_t>(watki) + 2;
  Krojenie krojenie(sesja.Infile);
  bool przerwany = false;
  for (Partia p; krojenie.nastepna(p, przerwany); p = Partia()) {
    for (Partia gotowa; potok.ile() >= naraz || potok.gotowe();) {
      potok.wez(gotowa);
      zapiszpartie(sesja, gotowa, miejsce, postep);
      if (sprawdzsygnal()) return;
    }
    potok.daj(std::move(p));
  }
  // After a signal what is still under way is left: the run ends at once.
  for (Partia gotowa; !przerwany && potok.wez(gotowa);) {
    zapiszpartie(sesja, gotowa, miejsce, postep);
    if (sprawdzsygnal()) return;
  }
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
    DoSesji cel{s};
    zapiszslowo(cel, s.filtrowac, s.INFORM, s.nawias, [&]() -> const Wynikslowa& {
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
