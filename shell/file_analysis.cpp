#include "shell/file_analysis.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "analysis/analysis.h"
#include "analysis/special_endings.h"
#include "analysis/word_reader.h"
#include "base/resident_base.h"
#include "common/console.h"
#include "common/memo.h"
#include "common/state.h"
#include "common/text.h"
#include "shell/analyser_menu.h"
#include "shell/startup.h"

namespace kep {

char filename[kNazwaWsad];
long ileform;
long ilewlasnych;
long ilezlych;
struct tms buf1, buf2;
long lrzecz1, lrzecz2;

namespace {

// The name of the text: from the command line in batch mode, else typed at
// the prompt; "dane.kep" when none is given.
void nazwa() {
  if (batch) {
    strcopy(plikwsadowy != nullptr ? plikwsadowy : "dane.kep", filename);
    return;
  }
  pisz("\nNazwa pliku z tekstem [dane.kep]: ");
  if (!czytaj(filename, kNazwa)) filename[0] = '\0';
  stripnewlines(filename);
  if (filename[0] == '\0') strcopy("dane.kep", filename);
}

// Blocks already written in this run, by word. Within one file analysis
// a word's block cannot change: there is no dialogue, so neither the
// dictionary nor the working table nor a switch changes. Only the filter
// looks at the note, and a block that it may cut is not kept.
Memo& bloki() {
  static Memo m;
  return m;
}

long przeanalizowane;            // words analysed in this run, not taken from bloki
constexpr long kOdloz = 16384;  // words analysed between two lettings go of the record file

// Analyses the word read last, written into the results files.
void slowo(Analiza& a, std::string& out) {
  if (wybor("/=+$", nawias[0])) {
    ++ileform;
    ++ilewlasnych;
    piszpustyblok();
    return;
  }
  if (INFORM[0] == '\0') return;
  ++ileform;
  const bool stala = filtrowac == 0 || nawias[0] != '1';
  std::string_view gotowy;
  if (stala && bloki().znajdz(INFORM, gotowy)) {
    if (gotowy.empty()) {
      std::fprintf(brakfile, "%s\n", INFORM);
      ++ilezlych;
      piszpustyblok();
    } else {
      std::fwrite(gotowy.data(), 1, gotowy.size(), wynfile);
    }
    return;
  }
  // The runs walked stay in memory until let go: a long text would
  // otherwise end holding much of the record file.
  if (++przeanalizowane % kOdloz == 0) a.baza->odloz();
  kandydaci(a, INFORM);
  slowo(a);
  out.clear();
  if (a.ilewyn > 0) {
    blok(a, out);
    std::fwrite(out.data(), 1, out.size(), wynfile);
  } else {
    std::fprintf(brakfile, "%s\n", a.formy[0].form);
    ++ilezlych;
    piszpustyblok();
  }
  if (stala) bloki().zapisz(INFORM, out);
}

// 1 when both streams are open on one file.
bool tensam(std::FILE* a, std::FILE* b) {
  struct stat sa, sb;
  return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

long czasstart() {
  lrzecz1 = static_cast<long>(times(&buf1));
  return lrzecz1;
}

void czasstop(const char* tytul) {
  lrzecz2 = static_cast<long>(times(&buf2));
  pisz("\n%s:\nrzeczywisty %.2f,\nCPU użytkowy %.2f,\nCPU systemowy %.2f\n", tytul, (lrzecz2 - lrzecz1) / 100.0,
       static_cast<double>(buf2.tms_utime - buf1.tms_utime) / 100.0,
       static_cast<double>(buf2.tms_stime - buf1.tms_stime) / 100.0);
}

namespace {

// A failure that ends a batch run; interactively the command just ends.
int niepowodzenie() {
  if (!batch) return 0;
  zakoncz();
  return -1;
}

// 1 when the stream is open on a directory, which reads as nothing.
bool katalog(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int analizapliku() {
  if (batch && plikwsadowy != nullptr && dlugosc(plikwsadowy, kNazwaWsad) >= static_cast<std::size_t>(kNazwaWsad)) {
    pisz("\nZa długa nazwa pliku z tekstem.\n");
    return niepowodzenie();
  }
  nazwa();
  if (koniecpracy) return -1;
  Infile = std::fopen(filename, "r");
  if (Infile != nullptr && katalog(Infile)) {
    std::fclose(Infile);
    Infile = nullptr;
  }
  if (Infile == nullptr) {
    pisz("\nBrak zbioru: %s \n", filename);
    return niepowodzenie();
  }
  Infi = 1;
  bool dalej = otworzwyniki("a");
  if (dalej && (tensam(Infile, wynfile) || tensam(Infile, brakfile))) {
    // Appending to the text while reading it would never reach its end.
    pisz("\nZbiór %s jest zbiorem wyników - nie analizuję\n", filename);
    zamknijwyniki();
    dalej = false;
  }
  if (!dalej) {
    // Analysing into nothing, or into the text itself, would lose the run.
    std::fclose(Infile);
    Infile = nullptr;
    Infi = 0;
    return niepowodzenie();
  }
  alarm(20);
  ileform = ilezlych = ilewlasnych = 0;
  czasstart();
  std::fflush(ekran);

  Analiza& a = analizasesji();
  bloki().wyczysc();
  std::string blok;
  int koniec;
  do {
    koniec = gs(INFORM, nawias, Infile);
    // A terminating signal met while reading ends the run at once, the word
    // that it cut unanalysed.
    if (sprawdzsygnal()) break;
    slowo(a, blok);
    kropka();
  } while (koniec != -1 && !sprawdzsygnal());

  alarm(0);
  if (koniecpracy) {
    zamknijwyniki();
    std::fclose(Infile);
    Infile = nullptr;
    Infi = 0;
    return -1;
  }
  pisz("\n");
  const int zapisane = zamknijwyniki();
  pisz("\nZanalizowano %ld form.\n", ileform);
  pisz("\nPominieto im. wl. i skrot. %ld.\n", ilewlasnych);
  pisz("\nNie rozpoznano %ld form.\n", ilezlych);
  czasstop("Czas analizy zbioru");
  bloki().wyczysc();
  std::fclose(Infile);
  Infile = nullptr;
  Infi = 0;
  if (batch) batchpom = 1;
  // Results that did not all reach the disk are a failed run.
  if (!zapisane) return niepowodzenie();
  return 1;
}

}  // namespace kep
