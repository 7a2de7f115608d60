// Power loss: the writers of the base directory (a merge on leaving the
// analyser, a build with dictionary writing, an import) run once with every
// file operation recorded; then, for every number of operations that ran
// before the power was cut, every state tests/common/power_loss.h gives is
// laid out and the next starts run on it, in this process: a reader opens
// the base (Silnik::otworz, as -t and -b do); from the same state the
// analyser's menu is entered and left (menuanalizy, which puts right what
// it finds) and a confirmation merged, a writer's start puts the base right
// (uporzadkuj, under the lock), and a reader opens it again. Checked: the reader always gets the files of one generation, byte
// for byte, and the new one once the commit's directory fsync ran; the
// dictionary holds every old pair and every pair of a merge that reported
// success, and keeps them through the later merge; no leftover stays. The
// table of each run is written to standard output.
#include "tests/common/power_loss.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/engine.h"
#include "base/generation.h"
#include "base/record_store.h"
#include "common/console.h"
#include "common/fileops.h"
#include "common/lock.h"
#include "importer/lexicon_import.h"
#include "shell/analyser_menu.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "shell/state.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/program/pairs.h"
#include "tests/support/key_walk.h"

namespace kep::test {
namespace {

// --- The model itself, over operations written by hand. ---

Krok krok(Operacja op, const std::string& nazwa) {
  Krok k;
  k.op = op;
  k.nazwa = nazwa;
  return k;
}
Krok otwarcie(const std::string& n, std::uint64_t ino, int flagi = O_WRONLY | O_CREAT) {
  Krok k = krok(Operacja::otwarcie, n);
  k.ino = ino;
  k.flagi = flagi;
  return k;
}
Krok zapis(std::uint64_t ino, long long od, const std::string& dane) {
  Krok k = krok(Operacja::zapis, "");
  k.ino = ino;
  k.od = od;
  k.dane = dane;
  return k;
}
Krok fsyncpliku(std::uint64_t ino) {
  Krok k = krok(Operacja::fsync, "");
  k.ino = ino;
  return k;
}
Krok przemianowanie(const std::string& z, const std::string& na) {
  Krok k = krok(Operacja::przemianowanie, z);
  k.cel = na;
  return k;
}
Krok usuniecie(const std::string& n) { return krok(Operacja::usuniecie, n); }
Krok fsynckatalogu() { return krok(Operacja::fsynckatalogu, ""); }

// A state as "name=bytes name=bytes", names in order.
std::string napis(const Katalog& k) {
  std::string s;
  for (const auto& [n, p] : k) s += (s.empty() ? "" : " ") + n + "=" + p.tresc;
  return s;
}

std::set<std::string> napisy(const std::vector<Stan>& v) {
  std::set<std::string> s;
  for (const Stan& x : v) s.insert(napis(x.pliki));
  return s;
}

// The replacement of a file by a new one (write, fsync, rename, directory
// fsync), with a second file appended to and overwritten in place: every
// state each cut may leave, and none other.
TEST(PowerLossModelTest, StatesOfEachCut) {
  const Katalog poczatek = {{"a", {1, "old"}}, {"c", {3, "cc"}}};
  const std::vector<Krok> kroki = {
      otwarcie("b", 2),                          // 1
      zapis(2, 0, "new1"),                       // 2
      zapis(3, 2, "dd"),                         // 3: c appended to
      fsyncpliku(2),                             // 4
      przemianowanie("b", "a"),                  // 5
      zapis(3, 0, "X"),                          // 6: c overwritten at its start
      usuniecie("a"),                            // 7
      fsynckatalogu(),                           // 8
  };
  struct Przypadek {
    std::size_t n;
    Model m;
    std::set<std::string> oczekiwane;
  };
  const std::vector<Przypadek> przypadki = {
      {0, Model::kolejno, {"a=old c=cc"}},
      // The creation may be lost; b's bytes lost, whole or cut.
      {2, Model::kolejno, {"a=old c=cc", "a=old b= c=cc", "a=old b=new1 c=cc", "a=old b=ne c=cc"}},
      // c's append lost, whole or half; b and c each alone, or both.
      {3, Model::kolejno,
       {"a=old c=cc", "a=old c=ccdd", "a=old c=ccd", "a=old b= c=cc", "a=old b=new1 c=ccdd", "a=old b=ne c=ccd",
        "a=old b= c=ccdd", "a=old b=ne c=ccdd", "a=old b=new1 c=cc", "a=old b=new1 c=ccd"}},
      // b is durable; its name and its rename over a are not.
      {5, Model::kolejno,
       {"a=old c=cc", "a=old c=ccdd", "a=old c=ccd", "a=old b=new1 c=cc", "a=old b=new1 c=ccdd",
        "a=old b=new1 c=ccd", "a=new1 c=cc", "a=new1 c=ccdd", "a=new1 c=ccd"}},
      // Half of c's two writes is the first, cut in half.
      {8, Model::kolejno, {"c=cc", "c=ccd", "c=Xcdd"}},
      // Losing the creation alone makes the rename of b impossible, while
      // the unlink still removes the old a; losing the rename alone leaves
      // b beside no a.
      {7, Model::zjednym,
       {"a=old c=cc", "a=old c=ccd", "a=old c=Xcdd", "a=old b=new1 c=cc", "a=old b=new1 c=ccd",
        "a=old b=new1 c=Xcdd", "a=new1 c=cc", "a=new1 c=ccd", "a=new1 c=Xcdd", "c=cc", "c=ccd", "c=Xcdd",
        "b=new1 c=cc", "b=new1 c=ccd", "b=new1 c=Xcdd"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE("cut after " + std::to_string(p.n) + " operations");
    EXPECT_EQ(napisy(stany(poczatek, kroki, p.n, p.m)), p.oczekiwane);
  }
  EXPECT_EQ(napis(bezstrat(poczatek, kroki, kroki.size())), "c=Xcdd");
}

// The recording of what the seam did, replayed with nothing lost, is what
// the directory holds; laid out again, every file has its bytes and the
// names of one inode stay one file.
TEST(PowerLossModelTest, RecordingReplaysToTheDirectory) {
  Scratch s;
  writefile(s.path("stary"), "0123456789");
  Nagranie n(s.dir() + "/");
  const std::string a = s.path("a"), b = s.path("b"), st = s.path("stary");
  int fd = fo_otworz(a.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(fo_zapisz(fd, "abc", 3, a.c_str()));
  ASSERT_TRUE(fo_zapisz(fd, "def", 3, a.c_str()));
  ASSERT_TRUE(fo_zapiszw(fd, "Z", 1, 1, a.c_str()));
  ASSERT_TRUE(fo_fsync(fd, a.c_str()));
  close(fd);
  fd = fo_otworz(st.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(fo_zapisz(fd, "xy", 2, st.c_str()));
  close(fd);
  ASSERT_TRUE(fo_przemianuj(a.c_str(), b.c_str()));
  ASSERT_TRUE(fo_usun(s.path("nie-ma").c_str()) == 0);  // failed: not recorded
  ASSERT_TRUE(fo_fsynckatalogu(b.c_str()));
  const std::string obcy = s.dir() + "-obcy";  // outside the directory: not recorded
  fd = fo_otworz(obcy.c_str(), O_WRONLY | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(fo_zapisz(fd, "q", 1, obcy.c_str()));
  close(fd);
  std::remove(obcy.c_str());
  n.zakoncz();

  std::vector<std::string> opisy;
  for (const Krok& k : n.kroki()) opisy.push_back(k.opis());
  EXPECT_EQ(opisy, (std::vector<std::string>{"open a", "write a", "write a", "write a", "fsync a", "open stary",
                                             "write stary", "rename a -> b", "fsync dir"}));
  EXPECT_EQ(n.kroki()[2].od, 3);  // the second write went to the file position
  EXPECT_EQ(n.kroki()[3].od, 1);
  const Katalog jest = zdejmij(s.dir());
  EXPECT_EQ(napis(bezstrat(n.poczatek(), n.kroki(), n.kroki().size())), napis(jest));
  EXPECT_EQ(napis(jest), "b=aZcdef stary=xy");

  Katalog dwa = jest;
  dwa["c"] = dwa["b"];  // a second name of b's inode
  const auto ina = poloz(dwa, s.dir());
  EXPECT_EQ(napis(zdejmij(s.dir())), "b=aZcdef c=aZcdef stary=xy");
  EXPECT_EQ(zdejmij(s.dir())["b"].ino, zdejmij(s.dir())["c"].ino);
  EXPECT_EQ(ina.at(jest.at("b").ino), zdejmij(s.dir())["b"].ino);
}

// --- The writers under power loss. ---

using Zbior = std::set<std::pair<std::string, std::string>>;

Zbior zbior(const std::string& bytes) {
  const Pary p = rekordy(bytes);
  return {p.begin(), p.end()};
}

bool zawiera(const Zbior& s, const Zbior& musi) {
  return std::includes(s.begin(), s.end(), musi.begin(), musi.end());
}

// The files of the generation a reader must not mix.
const std::vector<std::string> kBaza = {"baza.kep", "baza.hsh", "baza.idx"};
const std::vector<std::string> kImport = {"baza.kep",    "baza.hsh",     "slow98.kep", "legenda.txt",
                                          "pisownia.kep", "baza.idx", "slow98.idx"};
// What a base directory may hold once the next start put it right.
const std::set<std::string> kDozwolone = {"baza.kep",   "baza.hsh",     "baza.x",   "baza.gen",  "slow98.kep",
                                          "slownik.bak", "legenda.txt", "baza.lck", "trojki.tsv", "pisownia.kep",
                                          "baza.idx",   "slow98.idx"};

// The manifest names its files by inode; in a laid-out state every file has
// a new one: the manifests are written again with the inodes their files
// have now (one no file has for a file not laid out).
void przepiszmanifesty(const std::string& dir, const std::map<std::uint64_t, std::uint64_t>& ina) {
  for (const std::string& n : {std::string(kManifest), std::string(kManifest) + kNowy}) {
    const std::string p = dir + "/" + n;
    if (!exists(p)) continue;
    const std::string b = readfile(p);
    Pokolenie g;
    if (!dekodujpokolenie(reinterpret_cast<const unsigned char*>(b.data()), b.size(), g)) continue;
    for (PlikPokolenia& f : g.pliki) {
      const auto it = ina.find(f.inode);
      f.inode = it != ina.end() ? it->second : ~std::uint64_t{0} - f.inode;
    }
    const std::vector<unsigned char> w = kodujpokolenie(g);
    writefile(p, std::string(w.begin(), w.end()));
  }
}

// What one run must keep, and the figures of its table.
struct Przebieg {
  Przebieg(const char* n, std::vector<std::string> p, bool s = false)
      : nazwa(n), pokolenie(std::move(p)), slownikwpokoleniu(s) {}
  const char* nazwa;
  std::vector<std::string> pokolenie;  // the files of one generation, kBaza or kImport
  bool slownikwpokoleniu = false;      // the dictionary is one of them (an import)
  Katalog stara, nowa;                 // the directory before and after the run
  std::vector<Krok> kroki;
  std::size_t zatwierdzenie = SIZE_MAX;  // operations after which the new generation must be read
  std::vector<std::pair<std::size_t, Zbior>> scalone;  // (operations, pairs) of each merge that reported success

  std::size_t stany = 0, zgubione = 0, cale = 0, pozostalosci = 0;
  std::size_t indeksbazy = 0, indeksslownika = 0;  // states whose reader took the index files
};

class PowerLossTest : public DictionaryTest {
 protected:
  // A reader's opening of the base, as -t and -b open it: the files of
  // nazwy that it takes (otworzpokolenie, as Silnik::otworz takes them) are
  // 0 when they are all the old generation's, byte for byte, 1 the new
  // one's (when both, the new), -1 otherwise; then the engine itself is
  // opened, with its dictionary, into *s.
  int czytelnik(const Przebieg& p, const std::vector<std::string>& nazwy, std::unique_ptr<Silnik>* s,
                std::string* blad) {
    std::vector<int> fds, bledy;
    otworzpokolenie(katbaza, nazwy, fds, bledy);
    bool stara = true, nowa = true;
    for (std::size_t i = 0; i < nazwy.size(); ++i) {
      std::string b;
      if (fds[i] >= 0) {
        char buf[65536];
        for (ssize_t r; (r = pread(fds[i], buf, sizeof buf, static_cast<off_t>(b.size()))) > 0;)
          b.append(buf, static_cast<std::size_t>(r));
        close(fds[i]);
      }
      auto jak = [&](const Katalog& k) {
        const auto it = k.find(nazwy[i]);
        return it == k.end() ? fds[i] < 0 : fds[i] >= 0 && it->second.tresc == b;
      };
      stara = stara && jak(p.stara);
      nowa = nowa && jak(p.nowa);
      if (!jak(p.stara) && !jak(p.nowa)) *blad += " " + nazwy[i] + " is of neither generation;";
    }
    if (!stara && !nowa) *blad += " files of two generations;";
    const Status st = Silnik::otworz(katbaza, *s);
    if (!st.ok()) {
      *blad += " the base does not open:" + st.message();
      return -1;
    }
    // An index file is taken only where it is the one of the files opened.
    const std::string inaczej = inaczejnizprzejscie((*s)->baza());
    if (!inaczej.empty()) *blad += " the key index answers " + inaczej + " otherwise than the walk;";
    if ((stara || nowa) &&
        (*s)->baza().ile() != static_cast<long>((nowa ? p.nowa : p.stara).at("baza.kep").tresc.size() / kRekord))
      *blad += " the engine holds another number of records;";
    return nowa ? 1 : stara ? 0 : -1;
  }

  // True when the dictionary of an opened engine confirms every pair of m.
  static bool potwierdza(const Silnik& s, const Zbior& m) {
    char dodatki[kSlowDodatki];
    for (const auto& [h, d] : m)
      if (s.slownik().jest(h.c_str(), d.c_str(), dodatki) != 1) return false;
    return true;
  }

  // The pairs that must be in the dictionary after a cut once n operations
  // ran: the old ones, and those of the last merge that reported success.
  Zbior musi(const Przebieg& p, std::size_t n, int pokolenie) const {
    const Katalog& k = p.slownikwpokoleniu && pokolenie == 1 ? p.nowa : p.stara;
    const auto it = k.find("slow98.kep");
    Zbior m = it == k.end() ? Zbior() : zbior(it->second.tresc);
    for (const auto& [po, pary] : p.scalone)
      if (po <= n) m.insert(pary.begin(), pary.end());
    return m;
  }

  // The next starts on one state, each on the state as the power left it:
  // a reader's (-t, -b), and the analyser's, whose visit confirms a pair,
  // followed by a writer's start and a reader again. Counts the state into
  // p's figures; every fault found is a failure of the test.
  void nastepnystart(Przebieg& p, std::size_t n, const Stan& st) {
    std::string blad;
    bool pary = true;
    auto zgubione = [&](bool ok, const char* gdzie) {
      if (ok) return;
      pary = false;
      blad += std::string(" pairs lost ") + gdzie + ";";
    };
    // A reader, which puts a killed merge's dictionary in place.
    przepiszmanifesty(scratch.dir(), poloz(st.pliki, scratch.dir()));
    std::unique_ptr<Silnik> s;
    const int g1 = czytelnik(p, p.pokolenie, &s, &blad);
    if (s != nullptr && s->baza().zpliku()) ++p.indeksbazy;
    if (s != nullptr && s->slownik().zpliku()) ++p.indeksslownika;
    if (n > p.zatwierdzenie && g1 != 1) blad += " the old generation after the commit;";
    const Zbior m = musi(p, n, g1);
    zgubione(s != nullptr && potwierdza(*s, m), "for the reader");
    s.reset();
    // The analyser's visit, from the state as the power left it.
    przepiszmanifesty(scratch.dir(), poloz(st.pliki, scratch.dir()));
    Zbior razem = m;
    razem.insert({"zzzz", "m9"});
    {
      Capture out;
      Sesja sesja;
      sesja.batch = 1;
      analizator(sesja, {{"zzzz", "m9"}},
                 [&] { zgubione(zawiera(zbior(readfile(gdzieslow)), m), "at the analyser's start"); });
    }
    zgubione(zawiera(zbior(readfile(gdzieslow)), razem), "by the merge on leaving it");
    // A writer's start puts the base right; a reader opens it again.
    {
      BlokadaBazy b(plikzamka(gdzieslow));
      Capture out;
      ASSERT_TRUE(b.wez(naekran).ok());
      uporzadkuj(katbaza, naekran);
      b.oddaj();
    }
    std::vector<std::string> bezslownika;  // the dictionary has had a merge since, with its index
    for (const std::string& x : p.pokolenie)
      if (x != "slow98.kep" && x != "slow98.idx") bezslownika.push_back(x);
    const int g2 = czytelnik(p, bezslownika, &s, &blad);
    const bool cala = g1 >= 0 && g2 >= g1 && !(n > p.zatwierdzenie && g2 != 1);
    if (g2 >= 0 && !cala) blad += " the base after the writer's start;";
    zgubione(s != nullptr && potwierdza(*s, razem), "for the reader after the writer's start");
    s.reset();
    bool zostalo = false;
    for (const auto& [nazwa, f] : zdejmij(scratch.dir()))
      if (!kDozwolone.count(nazwa)) {
        zostalo = true;
        blad += " " + nazwa + " left;";
      }
    ++p.stany;
    if (!pary) ++p.zgubione;
    if (cala) ++p.cale;
    if (zostalo) ++p.pozostalosci;
    EXPECT_EQ(blad, "") << p.nazwa << ": power cut after operation " << n << " ("
                        << (n == 0 ? std::string("none") : p.kroki[n - 1].opis()) << "), state " << st.opis;
  }

  // Finds the commit point and the merges that reported success in the
  // recorded operations, then runs the next start on every state of every
  // cut.
  void zasilanie(Przebieg& p, Model m) {
    p.nowa = zdejmij(scratch.dir());
    for (std::size_t i = 0; i < p.kroki.size(); ++i) {
      if (p.kroki[i].op != Operacja::fsynckatalogu) continue;
      // The operations on names since the directory's previous fsync.
      for (std::size_t j = i; j-- > 0 && p.kroki[j].op != Operacja::fsynckatalogu;) {
        const Krok& k = p.kroki[j];
        if (k.op != Operacja::przemianowanie) continue;
        if (k.nazwa == std::string(kManifest) + kNowy && p.zatwierdzenie == SIZE_MAX) p.zatwierdzenie = i + 1;
        if (k.nazwa == "slow98.tmp" && k.cel == "slow98.kep")
          p.scalone.push_back({i + 1, zbior(bezstrat(p.stara, p.kroki, i + 1).at("slow98.kep").tresc)});
      }
    }
    // A state that an earlier cut left too, with the same pairs to keep and
    // on the same side of the commit, is not tried again.
    std::set<std::string> byly;
    for (std::size_t n = 0; n <= p.kroki.size(); ++n) {
      std::size_t scal = 0;
      while (scal < p.scalone.size() && p.scalone[scal].first <= n) ++scal;
      const std::string strona = std::to_string(scal) + (n > p.zatwierdzenie ? "+" : "-");
      for (const Stan& st : stany(p.stara, p.kroki, n, m))
        if (byly.insert(strona + st.klucz).second) nastepnystart(p, n, st);
    }
  }

  // Records the operations of praca over the directory as it is now.
  template <typename F>
  void nagraj(Przebieg& p, F praca) {
    closestreams();
    nowyzapis();
    Nagranie n(scratch.dir());
    {
      Capture out;
      praca();
    }
    n.zakoncz();
    p.stara = n.poczatek();
    p.kroki = n.kroki();
  }

  // A visit of the analyser: its menu entered and left ("/") as the
  // program does it (the base opened, what a killed writer left put right,
  // the dictionary opened), po run then, the pairs confirmed through the
  // session's writer and merged as leaving the menu merges them.
  template <typename F>
  static void analizator(Sesja& sesja, const Pary& nowe, F po) {
    {
      Keyboard klawisze("/");
      menuanalizy(sesja);
    }
    po();
    Zapis& z = sesja.zapis();
    z.zmieniony(true);
    for (const auto& [h, d] : nowe) z.zglos(z.dodaj(h.c_str(), d.c_str()));
    if (z.zglos(z.zacznij())) z.zglos(z.zapisz());
    sesja.zamknijbaze();
  }

  // A base built from the source src, dictionary writing off.
  void zbuduj(const std::string& src) {
    writefile(gdzieitok, src);
    Capture out;
    Sesja sesja;
    sesja.batch = 1;
    budujbaze(sesja);
  }

  static void wiersz(const Przebieg& p) {
    std::printf("| %s | %zu | %zu | %zu | %.1f%% | %zu | %zu / %zu |\n", p.nazwa, p.kroki.size(), p.stany, p.zgubione,
                p.stany == 0 ? 0.0 : 100.0 * static_cast<double>(p.cale) / static_cast<double>(p.stany),
                p.pozostalosci, p.indeksbazy, p.indeksslownika);
  }
};

Pary liczone(const char* przedrostek, int ile, const char* opis) {
  Pary p;
  for (int i = 0; i < ile; ++i) p.push_back({przedrostek + kod(i), opis});
  return p;
}

// The small lexicons of the import: an older one, then the one imported.
std::string trojki(const std::vector<std::string>& hasla) {
  std::string t;
  for (const std::string& h : hasla)
    for (const auto& [koncowka, tag] : {std::pair{"a", "subst:sg:nom:f"}, {"y", "subst:sg:gen:f"},
                                        {"ie", "subst:sg:dat:f"}, {"ami", "subst:pl:inst:f"}})
      t += h + koncowka + "\t" + h + "a\t" + tag + "\n";
  return t;
}

TEST_F(PowerLossTest, EveryCutOfEveryWriter) {
  std::vector<Przebieg> przebiegi;
  // The directory's operations survive in order, as on ext4; KEP99_MODEL=
  // zjednym also loses any one of them alone, as a file system that does
  // not keep their order may (what breaks then: docs/hardening.md).
  const char* wybrany = std::getenv("KEP99_MODEL");
  const Model model = wybrany != nullptr && std::string(wybrany) == "zjednym" ? Model::zjednym : Model::kolejno;
  Pary src1pary;
  const std::string src1 = zrodlo("s", 40, 4, &src1pary);

  {  // Leaving the analyser: 3,000 old pairs, an older backup, 50 new.
    Przebieg p{"merge on leaving the analyser (3000 old pairs, 50 new)", kBaza};
    poloz({}, scratch.dir());
    zbuduj(src1);
    const Pary stare = liczone("w", 3000, "m1"), nowe = liczone("n", 50, "m2");
    writefile(gdzieslow, slownik(stare));
    writefile(gdzieslowbak, slownik(Pary(stare.begin(), stare.begin() + 1000)));
    nagraj(p, [&] {
      Sesja sesja;
      sesja.batch = 1;
      analizator(sesja, nowe, [] {});
    });
    Pary razem = stare;
    razem.insert(razem.end(), nowe.begin(), nowe.end());
    ASSERT_TRUE(zawiera(zbior(readfile(gdzieslow)), zbior(slownik(razem))));
    zasilanie(p, model);
    EXPECT_EQ(p.scalone.size(), 1u);
    przebiegi.push_back(std::move(p));
  }
  {  // A build with dictionary writing over an older base: two merges.
    Przebieg p{"build with dictionary writing (3000 old pairs, 2500 new, two merges)", kBaza};
    poloz({}, scratch.dir());
    zbuduj(src1);
    writefile(gdzieslow, slownik(liczone("w", 3000, "m1")));
    std::remove(gdzieslowbak);
    Pary nowe;
    writefile(gdzieitok, zrodlo("n", 250, 10, &nowe));
    nagraj(p, [&] {
      Sesja sesja;
      sesja.batch = 1;
      sesja.bezslow = 0;
      budujbaze(sesja);
    });
    ASSERT_NE(zdejmij(scratch.dir()).at("baza.kep").tresc, p.stara.at("baza.kep").tresc);
    zasilanie(p, model);
    EXPECT_EQ(p.scalone.size(), 2u);
    ASSERT_NE(p.zatwierdzenie, SIZE_MAX);
    przebiegi.push_back(std::move(p));
  }
  {  // An import over an older imported base.
    Przebieg p{"import over an older imported base", kImport, true};
    imp::Opcje o;
    o.postep = false;
    imp::Raport r;
    auto importuj = [&] {
      std::FILE* f = std::fopen(scratch.path("trojki.tsv").c_str(), "r");
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(imp::importuj(f, katbaza, o, r), 1);
      std::fclose(f);
    };
    poloz({}, scratch.dir());
    writefile(scratch.path("trojki.tsv"), trojki({"ryb", "zab", "mam", "kaw"}));
    {
      Capture out;
      importuj();
    }
    writefile(scratch.path("trojki.tsv"), trojki({"ryb", "lip", "sow", "kor", "pal", "sal"}));
    nagraj(p, [&] { importuj(); });
    ASSERT_NE(zdejmij(scratch.dir()).at("slow98.kep").tresc, p.stara.at("slow98.kep").tresc);
    zasilanie(p, model);
    ASSERT_NE(p.zatwierdzenie, SIZE_MAX);
    przebiegi.push_back(std::move(p));
  }

  std::printf("\nPower loss (unsynced data lost, kept or cut; the names since the directory's fsync kept %s)\n",
              model == Model::kolejno ? "as a prefix" : "as a prefix, or all but one");
  std::printf("| Operation | Operations | States tried | Pairs lost | Bases whole | Leftovers | Indexes taken (keys / dictionary) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Przebieg& p : przebiegi) wiersz(p);
}

}  // namespace
}  // namespace kep::test
