// The generations of a base: the manifest's format, what a reader opens in
// every state a writer can leave, and the kill tables of a build and an
// import (the process dies with SIGKILL before each of its file operations,
// one run per operation): after every kill a reader opens the whole old
// base or the whole new one, never a pair of the two and never a damaged
// one; from the commit on, the new one; and the next writer's start leaves
// that base under its own names with nothing else beside it.
#include "base/generation.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/engine.h"
#include "common/console.h"
#include "common/fileops.h"
#include "common/index_file.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"
#include "importer/lexicon_import.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "shell/state.h"
#include "tests/support/key_walk.h"
#include "tests/support/kill_points.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

TEST(PokolenieTest, ManifestRoundTripAndEveryDamageRefused) {
  Pokolenie p;
  p.numer = 0x0102030405060708ull;
  p.pliki = {{"baza.kep", 112 * 3, 77}, {"legenda.txt", 5, 0xFFFFFFFFFFull}};
  const std::vector<unsigned char> b = kodujpokolenie(p);
  ASSERT_EQ(b.size(), 24u + 32 * 2 + 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "KEP99GEN");
  EXPECT_EQ(b[16], 0x08);  // little-endian
  EXPECT_EQ(b[23], 0x01);
  Pokolenie w;
  ASSERT_TRUE(dekodujpokolenie(b.data(), b.size(), w));
  EXPECT_EQ(w.numer, p.numer);
  ASSERT_EQ(w.pliki.size(), 2u);
  EXPECT_EQ(w.pliki[1].nazwa, "legenda.txt");
  EXPECT_EQ(w.pliki[1].inode, 0xFFFFFFFFFFull);
  EXPECT_EQ(w.plik("baza.kep")->rozmiar, 336u);
  EXPECT_EQ(w.plik("baza.hsh"), nullptr);

  // Each damage, with the checksum made right again where the damage is
  // not to the checksum itself: the check of the fields stands alone.
  auto poprawcrc = [](std::vector<unsigned char> x) {
    const std::size_t n = x.size() - 4;
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= x[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    c = ~c;
    for (int i = 0; i < 4; ++i) x[n + i] = static_cast<unsigned char>(c >> (8 * i));
    return x;
  };
  EXPECT_TRUE(dekodujpokolenie(poprawcrc(b).data(), b.size(), w));  // the recomputation itself is right
  struct Przypadek {
    const char* co;
    std::vector<unsigned char> bajty;
  };
  std::vector<Przypadek> zle;
  auto zmien = [&](const char* co, std::size_t i, unsigned char v, bool crc = true) {
    std::vector<unsigned char> x = b;
    x[i] = v;
    zle.push_back({co, crc ? poprawcrc(x) : x});
  };
  zmien("magic", 0, 'k');
  zmien("version", 8, 2);
  zmien("no files", 12, 0);
  zmien("more files than the bytes", 12, 3);
  zmien("nine files", 12, 9);
  zmien("checksum", 24 + 64, static_cast<unsigned char>(b[24 + 64] ^ 1), false);
  zmien("a byte of a size", 24 + 16, 1, false);
  zmien("a name with a slash", 24 + 2, '/');
  zmien("an empty name", 24, 0);
  std::vector<unsigned char> bez0 = b;
  for (int i = 0; i < 16; ++i) bez0[24 + i] = 'x';
  zle.push_back({"a name without its NUL", poprawcrc(bez0)});
  zle.push_back({"cut", std::vector<unsigned char>(b.begin(), b.end() - 1)});
  std::vector<unsigned char> dluzszy = b;
  dluzszy.push_back(0);
  zle.push_back({"a byte more", dluzszy});
  zle.push_back({"empty", {}});
  for (const Przypadek& z : zle) {
    Pokolenie q;
    q.numer = 5;
    EXPECT_FALSE(dekodujpokolenie(z.bajty.data(), z.bajty.size(), q)) << z.co;
    EXPECT_TRUE(q.pliki.empty()) << z.co;
    EXPECT_EQ(q.numer, 0u) << z.co;
  }
}

// Two sources whose bases differ in size and in every record.
std::string zrodlo(const char* przedrostek, int ile) {
  std::string s;
  for (int i = 0; i < ile; ++i)
    s += ";-" + std::string(przedrostek) + std::to_string(i) + ";m1 D.lp;-;" + przedrostek + std::to_string(i) + "/\n";
  return s;
}

std::uint64_t inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

// What a reader opens: the bytes of the record file, the hash file, the
// dictionary and the legend.
struct Baza2 {
  std::string rekordy, hash, slownik, legenda;
  bool operator==(const Baza2&) const = default;
};
void PrintTo(const Baza2& b, std::ostream* o) {
  *o << "{records " << b.rekordy.size() << " B, hash " << b.hash.size() << " B, dictionary " << b.slownik.size()
     << " B, legend " << b.legenda.size() << " B}";
}

std::string wczytajfd(int fd) {
  std::string s;
  char b[65536];
  for (ssize_t n; (n = pread(fd, b, sizeof b, static_cast<off_t>(s.size()))) > 0;) s.append(b, static_cast<std::size_t>(n));
  return s;
}

Baza2 czytelnik() {
  std::vector<int> fds, bledy;
  otworzpokolenie(katbaza, {"baza.kep", "baza.hsh", "slow98.kep", "legenda.txt"}, fds, bledy);
  Baza2 b;
  std::string* pola[] = {&b.rekordy, &b.hash, &b.slownik, &b.legenda};
  for (int i = 0; i < 4; ++i)
    if (fds[i] >= 0) *pola[i] = wczytajfd(fds[i]);
  for (int fd : fds)
    if (fd >= 0) close(fd);
  return b;
}

Baza2 podnazwami() {
  const auto plik = [](const char* n) {
    const std::string p = std::string(katbaza) + n;
    return exists(p) ? readfile(p) : std::string();
  };
  return {plik("baza.kep"), plik("baza.hsh"), plik("slow98.kep"), plik("legenda.txt")};
}

class PokolenieBazyTest : public ::testing::Test {
 protected:
  Scratch s;

  // kep99-import of the triples over the base: 1 on success.
  int importuj(const std::string& trojki) {
    writefile(s.path("trojki.tsv"), trojki);
    std::FILE* f = std::fopen(s.path("trojki.tsv").c_str(), "r");
    imp::Opcje o;
    o.postep = false;
    imp::Raport r;
    Capture out;
    const int ok = imp::importuj(f, std::string(katbaza), o, r);
    std::fclose(f);
    return ok;
  }

  // What the build said.
  std::string buduj(const std::string& src) {
    writefile(gdzieitok, src);
    Capture out;
    Sesja sesja;
    budujbaze(sesja);
    return out.text();
  }
};

// A commit puts the files in place; a copy of the base elsewhere (other
// inodes) and a file replaced by hand are read under their own names.
TEST_F(PokolenieBazyTest, ReaderTakesTheManifestsFilesUnderEitherName) {
  buduj(zrodlo("a", 50));
  const Baza2 stara = podnazwami();
  const Pokolenie p1 = czytajpokolenie(katbaza);
  ASSERT_EQ(p1.numer, 1u);
  ASSERT_EQ(p1.pliki.size(), 3u);
  ASSERT_NE(p1.plik(kIndeksBazy), nullptr);
  EXPECT_EQ(p1.plik("baza.kep")->inode, inode(gdziebaza));
  EXPECT_EQ(p1.plik("baza.kep")->rozmiar, stara.rekordy.size());
  EXPECT_EQ(czytelnik(), stara);
  buduj(zrodlo("b", 80));
  const Baza2 nowa = podnazwami();
  ASSERT_NE(nowa, stara);
  EXPECT_EQ(czytajpokolenie(katbaza).numer, 2u);

  // Halfway through the renames: the records in place, the index still
  // under its temporary name with the old one under its own.
  ASSERT_EQ(std::rename(gdziehash, (std::string(gdziehash) + ".nowy").c_str()), 0);
  writefile(gdziehash, stara.hash);
  EXPECT_EQ(czytelnik(), nowa);
  // The next writer finishes it, and says so.
  std::string powiedziane;
  uporzadkuj(katbaza, [&](const std::string& t) { powiedziane += t; });
  EXPECT_EQ(powiedziane, std::string("\nBaza ") + katbaza + " dokończona po przerwanym zapisie\n");
  EXPECT_EQ(podnazwami(), nowa);
  EXPECT_FALSE(exists(std::string(gdziehash) + ".nowy"));

  // The hash file replaced by hand: its manifest entry no longer fits, and
  // the file is read as it stands.
  ASSERT_EQ(std::rename(gdziehash, (std::string(gdziehash) + ".x").c_str()), 0);
  writefile(gdziehash, stara.hash);
  EXPECT_EQ(czytelnik(), (Baza2{nowa.rekordy, stara.hash, "", ""}));
  // A damaged manifest counts as none.
  writefile(std::string(katbaza) + "baza.gen", "KEP99GEN");
  EXPECT_EQ(czytelnik(), (Baza2{nowa.rekordy, stara.hash, "", ""}));
  // Leftovers of a build killed before its commit are removed, and said.
  writefile(std::string(gdziebaza) + ".nowy", "cut");
  writefile(std::string(katbaza) + "baza.gen.nowy", "cut");
  writefile(std::string(katbaza) + "baza.tmp", "an older build's");
  powiedziane.clear();
  uporzadkuj(katbaza, [&](const std::string& t) { powiedziane += t; });
  EXPECT_EQ(powiedziane, std::string("\nNiedokończony zapis bazy ") + katbaza + " usunięty - baza bez zmian\n");
  for (const char* n : {"baza.kep.nowy", "baza.gen.nowy", "baza.tmp"})
    EXPECT_FALSE(exists(std::string(katbaza) + n)) << n;
  powiedziane.clear();
  uporzadkuj(katbaza, [&](const std::string& t) { powiedziane += t; });
  EXPECT_EQ(powiedziane, "");
}

// A commit that fails before its commit point (the manifest cannot be
// renamed in) leaves the old base and nothing new; one whose name is taken
// by a directory too.
TEST_F(PokolenieBazyTest, FailedCommitLeavesTheOldBase) {
  buduj(zrodlo("a", 50));
  const Baza2 stara = podnazwami();
  plikisonda = [](Operacja op, const char* p) {
    const std::string s(p);
    return op == Operacja::przemianowanie && s.find("baza.gen.nowy") != std::string::npos ? EIO : 0;
  };
  const std::string powiedziane = buduj(zrodlo("b", 80));
  EXPECT_NE(powiedziane.find(std::string("\nBłąd zapisu zbioru ") + gdziebaza + " - baza bez zmian\n"),
            std::string::npos)
      << powiedziane;
  plikisonda = nullptr;
  EXPECT_EQ(podnazwami(), stara);
  EXPECT_EQ(czytelnik(), stara);
  for (const char* n : {"baza.kep.nowy", "baza.hsh.nowy", "baza.gen.nowy"})
    EXPECT_FALSE(exists(std::string(katbaza) + n)) << n;
  EXPECT_EQ(czytajpokolenie(katbaza).numer, 1u);
}

// For every operation of praca over the files poloz lays out: killed
// before it, a reader opens the old base or the new one (the new one once
// the manifest was renamed in), the analysis opens it without a word of
// damage, and the next start leaves that base under its own names and
// nothing beside it. Prints the table.
template <typename P, typename F>
void tablica(const char* tytul, P poloz, F praca, const Baza2& stara, const Baza2& nowa) {
  poloz();
  const std::vector<Krok> wszystkie = operacje(praca);
  std::size_t zatwierdzenie = 0;  // the operation that renames the manifest in
  for (std::size_t i = 0; i < wszystkie.size(); ++i)
    if (wszystkie[i].op == Operacja::przemianowanie && wszystkie[i].plik == "baza.gen.nowy") zatwierdzenie = i + 1;
  ASSERT_GT(zatwierdzenie, 0u);
  ASSERT_EQ(podnazwami(), nowa);
  int starych = 0, nowych = 0, indeksow = 0;
  std::printf("\nKill table: %s\n%-3s %-24s %-10s %-6s %s\n", tytul, "k", "killed before", "reader", "keys",
              "after the next start");
  for (std::size_t k = 1; k <= wszystkie.size(); ++k) {
    SCOPED_TRACE("killed before operation " + std::to_string(k));
    poloz();
    ASSERT_TRUE(wdziecku(static_cast<int>(k), praca));
    const Baza2 widzi = czytelnik();
    const bool nowe = widzi == nowa;
    EXPECT_TRUE(nowe || widzi == stara) << "a reader pairs two generations or reads a cut file";
    if (k > zatwierdzenie) {
      EXPECT_TRUE(nowe) << "the commit was durable";
    }
    std::unique_ptr<Silnik> silnik;
    const Status st = Silnik::otworz(katbaza, silnik);
    EXPECT_TRUE(st.ok()) << st.latin2_message();
    // An index file of the other generation is never taken.
    bool zindeksu = false;
    if (silnik != nullptr) {
      EXPECT_EQ(inaczejnizprzejscie(silnik->baza()), "");
      zindeksu = silnik->baza().zpliku();
    }
    indeksow += zindeksu ? 1 : 0;
    std::string powiedziane;
    uporzadkuj(katbaza, [&](const std::string& t) { powiedziane += t; });
    EXPECT_EQ(podnazwami(), widzi);
    for (const char* n : {"baza.kep.nowy", "baza.hsh.nowy", "baza.gen.nowy", "baza.x.nowy", "slow98.kep.nowy",
                          "legenda.txt.nowy", "baza.idx.nowy", "slow98.idx.nowy"})
      EXPECT_FALSE(exists(std::string(katbaza) + n)) << n;
    (nowe ? nowych : starych) += 1;
    const Krok& op = wszystkie[k - 1];
    std::printf("%-3zu %-24s %-10s %-6s %s\n", k, (std::string(nazwaoperacji(op.op)) + " " + op.plik).c_str(),
                nowe ? "new base" : "old base", zindeksu ? "index" : "built",
                powiedziane.find("dokończona") != std::string::npos  ? "renames finished"
                : powiedziane.find("usunięty") != std::string::npos ? "leftovers removed"
                                                                    : "nothing to put right");
  }
  std::printf("%zu kill points: %d left the old base, %d the new one; the key index taken from its file %d times\n",
              wszystkie.size(), starych, nowych, indeksow);
}

// An import committed but killed before its renames, while a session is in
// the analyser: the merge on leaving it goes into the import's dictionary
// (its start puts that in place first), so the next start keeps the pair.
TEST_F(PokolenieBazyTest, MergeAfterAKilledImportGoesIntoItsDictionary) {
  ASSERT_EQ(importuj("dom\tdom\tsubst:sg:nom:m3\ndomu\tdom\tsubst:sg:gen:m3\n"), 1);
  const std::string stary = readfile(gdzieslow);
  ASSERT_EQ(importuj("kot\tkot\tsubst:sg:nom:m2\nkota\tkot\tsubst:sg:gen:m2\n"), 1);
  // The import's renames undone but for the manifest's: the state a kill
  // after its commit leaves.
  for (const char* n : {"baza.kep", "baza.hsh", "baza.x", "slow98.kep", "legenda.txt"})
    ASSERT_EQ(std::rename((std::string(katbaza) + n).c_str(), (std::string(katbaza) + n + ".nowy").c_str()), 0);
  writefile(gdzieslow, stary);
  {
    Capture out;
    Sesja sesja;
    sesja.batch = 1;
    Zapis& z = sesja.zapis();
    z.zmieniony(true);
    ASSERT_EQ(z.tablica().dodaj("kotek", "X1"), TablicaRobocza::Wynik::dodane);
    ASSERT_TRUE(z.zacznij().ok());
    ASSERT_TRUE(z.zapisz().ok());
  }
  uporzadkuj(katbaza, {});
  const std::string slownik = readfile(gdzieslow);
  EXPECT_NE(slownik.find("kotek X1"), std::string::npos);
  EXPECT_NE(slownik.find("kot "), std::string::npos);
  EXPECT_EQ(slownik.find("dom "), std::string::npos);
}

// Every file operation of a build and of an import made to fail in turn
// (a full disk, the file-size limit, an I/O error): a failure up to the
// commit's rename leaves the old base and nothing new; one after it leaves
// the new base, which the next start finishes.
template <typename P, typename F>
void awarie(const char* tytul, P poloz, F praca, const Baza2& stara, const Baza2& nowa) {
  poloz();
  const std::vector<Krok> wszystkie = operacje(praca);
  std::size_t zatwierdzenie = 0;
  for (std::size_t i = 0; i < wszystkie.size(); ++i)
    if (wszystkie[i].op == Operacja::przemianowanie && wszystkie[i].plik == "baza.gen.nowy") zatwierdzenie = i + 1;
  ASSERT_GT(zatwierdzenie, 0u);
  static std::size_t ktora;
  static int blad;
  int starych = 0, nowych = 0;
  for (int b : {ENOSPC, EFBIG, EIO}) {
    for (std::size_t k = 1; k <= wszystkie.size(); ++k) {
      SCOPED_TRACE(std::string(tytul) + ": operation " + std::to_string(k) + " (" + nazwaoperacji(wszystkie[k - 1].op) +
                   " " + wszystkie[k - 1].plik + ") fails with " + std::strerror(b));
      poloz();
      ktora = k;
      blad = b;
      smierc::licznik = 0;
      plikisonda = [](Operacja, const char*) { return ++smierc::licznik == static_cast<int>(ktora) ? blad : 0; };
      std::string powiedziane;
      {
        Capture out;
        praca();
        powiedziane = out.text();
      }
      plikisonda = nullptr;
      const Baza2 widzi = czytelnik();
      const bool nowe = widzi == nowa;
      if (wszystkie[k - 1].plik == "baza.lck") {
        EXPECT_TRUE(nowe);  // a writer that cannot make the lock file goes on without it
      } else if (k <= zatwierdzenie) {
        EXPECT_EQ(widzi, stara);
        // The base menu says that the base stayed (the importer says so on
        // standard error).
        if (std::string(tytul) == "a build") {
          EXPECT_TRUE(powiedziane.find("baza bez zmian") != std::string::npos ||
                      powiedziane.find("nie moge otworzyc zbioru") != std::string::npos)
              << powiedziane;
        }
        EXPECT_EQ(podnazwami(), stara);
        for (const char* n : {"baza.kep.nowy", "baza.hsh.nowy", "baza.gen.nowy", "baza.x.nowy", "slow98.kep.nowy",
                              "baza.idx.nowy", "slow98.idx.nowy"})
          EXPECT_FALSE(exists(std::string(katbaza) + n)) << n;
      } else {
        EXPECT_TRUE(nowe);
      }
      uporzadkuj(katbaza, {});
      EXPECT_EQ(podnazwami(), widzi);
      (nowe ? nowych : starych) += 1;
    }
  }
  std::printf("%s: %zu operations x 3 errors: %d left the old base, %d the new one\n", tytul, wszystkie.size(),
              starych, nowych);
}

TEST_F(PokolenieBazyTest, KilledOrFailingAtEveryStepOfABuild) {
  buduj(zrodlo("b", 300));
  const Baza2 nowa = podnazwami();
  buduj(zrodlo("a", 200));
  const Baza2 stara = podnazwami();
  const std::string kep = readfile(gdziebaza), hsh = readfile(gdziehash);
  const std::string indeks = std::string(katbaza) + kIndeksBazy, idx = readfile(indeks);
  auto poloz = [&] {
    for (const char* n : {"baza.kep.nowy", "baza.hsh.nowy", "baza.gen.nowy", "baza.idx.nowy"})
      std::remove((std::string(katbaza) + n).c_str());
    // The old base under new inodes each time, with its manifest naming them.
    for (const char* n : {"baza.kep", "baza.hsh", kIndeksBazy}) std::remove((std::string(katbaza) + n).c_str());
    writefile(gdziebaza, kep);
    writefile(gdziehash, hsh);
    writefile(indeks, idx);
    Pokolenie p;
    p.numer = 1;
    p.pliki = {{"baza.kep", kep.size(), inode(gdziebaza)},
               {"baza.hsh", hsh.size(), inode(gdziehash)},
               {kIndeksBazy, idx.size(), inode(indeks)}};
    const std::vector<unsigned char> b = kodujpokolenie(p);
    writefile(std::string(katbaza) + "baza.gen", std::string(b.begin(), b.end()));
    writefile(gdzieitok, zrodlo("b", 300));
  };
  auto budowa = [] {
    Sesja sesja;
    sesja.batch = 1;
    budujbaze(sesja);
  };
  tablica("a build (200 old records, 300 new)", poloz, budowa, stara, nowa);
  awarie("a build", poloz, budowa, stara, nowa);
}

TEST_F(PokolenieBazyTest, KilledOrFailingAtEveryStepOfAnImport) {
  const std::string nowe = "kot\tkot\tsubst:sg:nom:m2\nkota\tkot\tsubst:sg:gen:m2\nkotem\tkot\tsubst:sg:inst:m2\n"
                           "pies\tpies\tsubst:sg:nom:m2\npsa\tpies\tsubst:sg:gen:m2\n";
  const std::string stare = "dom\tdom\tsubst:sg:nom:m3\ndomu\tdom\tsubst:sg:gen:m3\n";
  ASSERT_EQ(importuj(nowe), 1);
  const Baza2 nowa = podnazwami();
  const std::string slownikowy = readfile(gdzieslow);
  ASSERT_EQ(importuj(stare), 1);
  const Baza2 stara = podnazwami();
  std::vector<std::pair<std::string, std::string>> pliki;
  for (const char* n : {"baza.kep", "baza.hsh", "baza.x", "slow98.kep", "legenda.txt", kIndeksBazy, kIndeksSlownika})
    pliki.push_back({n, readfile(std::string(katbaza) + n)});
  auto poloz = [&] {
    Pokolenie p;
    p.numer = 1;
    for (const auto& [n, bajty] : pliki) {
      const std::string sciezka = std::string(katbaza) + n;
      std::remove((sciezka + ".nowy").c_str());
      std::remove(sciezka.c_str());
      writefile(sciezka, bajty);
      p.pliki.push_back({n, bajty.size(), inode(sciezka)});
    }
    std::remove((std::string(katbaza) + "baza.gen.nowy").c_str());
    const std::vector<unsigned char> b = kodujpokolenie(p);
    writefile(std::string(katbaza) + "baza.gen", std::string(b.begin(), b.end()));
  };
  tablica("an import (2 old triples, 5 new)", poloz, [&] { importuj(nowe); }, stara, nowa);
  awarie("an import", poloz, [&] { importuj(nowe); }, stara, nowa);
  EXPECT_NE(stara.slownik, nowa.slownik);
  EXPECT_EQ(nowa.slownik, slownikowy);
}

}  // namespace
}  // namespace kep::test
