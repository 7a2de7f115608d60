// kep99-import: makes a kep99 base directory out of a lexicon of
// (form, lemma, tag) triples.
//
//   kep99-import [-r RUN] [-c CASE] TRIPLES DIR
//
// TRIPLES is the triples file ("-" for standard input), DIR the base
// directory (its closing '/' is added when missing); RUN the longest run of
// one key that the importer aims at (default 128); CASE the case policy,
// which spellings of the lexicon a form read in lower case stands for:
// "lower" (default: its lower-case spelling where the lexicon has one, else
// the others), "ordered" (lower case, else capitalised, else the rest) or
// "all" (every spelling). Writes DIR/baza.x, DIR/slow98.kep and
// DIR/legenda.txt and builds DIR/baza.kep and DIR/baza.hsh from that source,
// all put in place at once when every one was written; the base that was
// there stays as it was when the import fails. Exit status 0 on success
// and for -h or --help (alone: the usage on standard output), 1 otherwise
// (a command line it cannot read: the usage on standard error).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/console.h"
#include "importer/lexicon_import.h"

namespace {

const char kUzycie[] =
    "usage: kep99-import [-r RUN] [-c lower|ordered|all] TRIPLES DIR\n"
    "       kep99-import -h | --help\n";

const char kOpis[] =
    "\n"
    "Makes a kep99 base directory out of a lexicon of (form, lemma, tag) triples,\n"
    "one a line, separated by tabs (UTF-8, else ISO-8859-2).\n"
    "\n"
    "  TRIPLES   the triples file, \"-\" for standard input\n"
    "  DIR       the base directory (its closing \"/\" is added when missing)\n"
    "  -r RUN    the longest run of one key aimed at, 1 to 1000000 (default 128)\n"
    "  -c CASE   which spellings a form read in lower case stands for: lower\n"
    "            (default), ordered or all\n"
    "  -h, --help  this text\n"
    "\n"
    "Writes DIR/baza.x, DIR/slow98.kep and DIR/legenda.txt and builds DIR/baza.kep\n"
    "and DIR/baza.hsh, all put in place at once; exit status 0, or 1 when the\n"
    "import failed (the base that was there stays). More: docs/lexicon.md.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUzycie, stdout);
    std::fputs(kOpis, stdout);
    return 0;
  }
  kep::imp::Opcje o;
  int i = 1;
  while (i + 1 < argc && argv[i][0] == '-' && argv[i][1] != '\0' && argv[i][2] == '\0') {
    if (std::strcmp(argv[i], "-r") == 0) {
      char* koniec = nullptr;
      const long n = std::strtol(argv[i + 1], &koniec, 10);
      if (koniec == argv[i + 1] || *koniec != '\0' || n < 1 || n > 1000000) {
        kep::pisz("kep99-import: RUN must be a number from 1 to 1000000\n");
        return 1;
      }
      o.ciag = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "-c") == 0) {
      const std::string w = argv[i + 1];
      if (w == "lower")
        o.wielkosc = kep::imp::Wielkosc::male;
      else if (w == "ordered")
        o.wielkosc = kep::imp::Wielkosc::kolejno;
      else if (w == "all")
        o.wielkosc = kep::imp::Wielkosc::wszystkie;
      else {
        kep::pisz("kep99-import: CASE must be lower, ordered or all\n");
        return 1;
      }
    } else {
      std::fputs(kUzycie, stderr);  // an option it does not know
      return 1;
    }
    i += 2;
  }
  if (argc - i != 2) {
    std::fputs(kUzycie, stderr);
    return 1;
  }
  std::string katalog = argv[i + 1];
  if (katalog.empty() || katalog.back() != '/') katalog += '/';
  std::FILE* in = std::strcmp(argv[i], "-") == 0 ? stdin : std::fopen(argv[i], "r");
  if (in == nullptr) {
    kep::pisz("kep99-import: cannot read %s\n", argv[i]);
    return 1;
  }
  kep::imp::Raport r;
  const int ok = kep::imp::importuj(in, katalog, o, r);
  if (in != stdin) std::fclose(in);
  if (!ok) return 1;
  kep::pisz(
      "lines %ld: triples %ld; left out: %ld malformed lines, %ld triples with a headword kep99 cannot hold,\n"
      "  %ld whose form is not a word of at most 30 letters, %ld for another spelling of their form,\n"
      "  %ld hyphenated whose joined form is a word of its own, %ld too long for a whole-form record\n"
      "taken: %ld triples of hyphenated forms (joined), %ld of headwords with a blank (written '~')\n"
      "headwords %ld in %ld entries, description codes %ld, tags %ld\n"
      "records %ld (%ld whole-form), keys %ld, longest run %ld\n"
      "dictionary pairs %ld (%ld left out: not found by the dictionary's search)\n",
      r.wiersze, r.trojki, r.zlewiersze, r.zlehasla, r.zleformy, r.wielkosc, r.zajete, r.pominiete, r.laczone,
      r.wielowyrazowe, r.hasla, r.wpisy, r.paradygmaty, r.tagi, r.rekordy, r.rekordycale, r.klucze, r.najdluzszy,
      r.pary, r.nieosiagalne);
  return 0;
}
