// The index files of a base, baza.idx and slow98.idx: every writer of what
// they are made from writes them, a reader takes one only when it was made
// from the very files it opened (a copy of the base included), and a
// damaged or stale one is never taken: the opening then builds the index
// as it always did, and the answers are the same either way.
#include "common/index_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/engine.h"
#include "base/generation.h"
#include "common/bytes.h"
#include "common/console.h"
#include "common/fileops.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"
#include "importer/lexicon_import.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "shell/state.h"
#include "tests/support/key_walk.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

// A source whose keys share slots and chains: words of two shapes each.
std::string zrodlo(int ile) {
  std::string s;
  for (int i = 0; i < ile; ++i) {
    const std::string w = "k" + std::to_string(i * 7919 % 1000);
    s += ";-" + w + "a;m1 D.lp;-;" + w + "a/\n;-" + w + "y;m1 D.lp;-;" + w + "y " + w + "ami/\n";
  }
  return s;
}

// The pairs of a dictionary file, each confirmed or not by the engine's
// dictionary: "" when every one is.
std::string niepotwierdzone(const Silnik& s, const std::string& slownik) {
  std::string zle;
  for (std::size_t p = 0; p + kSlowRekord <= slownik.size(); p += kSlowRekord) {
    char r[kSlowRekord], opis[kOpis], dodatki[kSlowDodatki], d[kSlowDodatki];
    std::memcpy(r, slownik.data() + p, kSlowRekord);
    rozdziel(r, opis, dodatki);
    if (s.slownik().jest(r, opis, d) != 1) zle += std::string(" ") + r + " " + opis;
  }
  return zle;
}

class IndexFileTest : public ::testing::Test {
 protected:
  Scratch s;
  std::string indeks() const { return std::string(katbaza) + kIndeksBazy; }
  std::string indeksslownika() const { return std::string(katbaza) + kIndeksSlownika; }

  // The base menu's build of the source, dictionary writing on or off.
  void buduj(const std::string& src, bool slownik) {
    writefile(gdzieitok, src);
    Capture out;
    Sesja sesja;
    sesja.batch = 1;
    sesja.bezslow = slownik ? 0 : 1;
    budujbaze(sesja);
  }

  // Leaving the analyser with one confirmation: a commit of the dictionary.
  void potwierdz(const char* haslo, const char* opis) {
    Capture out;
    Sesja sesja;
    sesja.batch = 1;
    Zapis& z = sesja.zapis();
    z.zmieniony(true);
    ASSERT_EQ(z.tablica().dodaj(haslo, opis), TablicaRobocza::Wynik::dodane);
    ASSERT_TRUE(z.zacznij().ok());
    ASSERT_TRUE(z.zapisz().ok());
  }

  // The engine over the base directory d, which must open; whether it took
  // the two index files, after checking that its answers are the walk's
  // and that its dictionary confirms every pair of the file.
  std::pair<bool, bool> otworz(const std::string& d = katbaza) {
    std::unique_ptr<Silnik> silnik;
    const Status st = Silnik::otworz(d, silnik);
    EXPECT_TRUE(st.ok()) << st.latin2_message();
    if (!st.ok()) return {false, false};
    EXPECT_EQ(inaczejnizprzejscie(silnik->baza()), "");
    if (exists(d + "slow98.kep")) {
      EXPECT_EQ(niepotwierdzone(*silnik, readfile(d + "slow98.kep")), "");
    }
    return {silnik->baza().zpliku(), silnik->slownik().zpliku()};
  }
};

TEST_F(IndexFileTest, EveryWriterWritesTheIndexesTheReaderTakes) {
  buduj(zrodlo(300), true);
  ASSERT_TRUE(exists(indeks()));
  ASSERT_TRUE(exists(indeksslownika()));
  EXPECT_NE(czytajpokolenie(katbaza).plik(kIndeksBazy), nullptr);
  EXPECT_EQ(otworz(), std::make_pair(true, true));

  // A commit of the dictionary writes its index with it; the records' stays.
  const std::string bazy = readfile(indeks()), slownika = readfile(indeksslownika());
  potwierdz("kotek", "X1");
  EXPECT_EQ(readfile(indeks()), bazy);
  EXPECT_NE(readfile(indeksslownika()), slownika);
  EXPECT_FALSE(exists(indeksslownika() + kNowy));
  EXPECT_EQ(otworz(), std::make_pair(true, true));

  // So does the restore of the backup.
  {
    Capture out;
    Zapis z(gdzieslow, gdzieslowbak, {});
    ASSERT_TRUE(z.przywroc().ok());
  }
  EXPECT_EQ(readfile(gdzieslow), readfile(gdzieslowbak));
  EXPECT_EQ(otworz(), std::make_pair(true, true));

  // And an import, both of them in its generation.
  writefile(s.path("trojki.tsv"), "kot\tkot\tsubst:sg:nom:m2\nkota\tkot\tsubst:sg:gen:m2\n");
  {
    Capture out;
    std::FILE* f = std::fopen(s.path("trojki.tsv").c_str(), "r");
    imp::Opcje o;
    o.postep = false;
    imp::Raport r;
    ASSERT_EQ(imp::importuj(f, katbaza, o, r), 1);
    std::fclose(f);
  }
  const Pokolenie p = czytajpokolenie(katbaza);
  EXPECT_NE(p.plik(kIndeksBazy), nullptr);
  EXPECT_NE(p.plik(kIndeksSlownika), nullptr);
  EXPECT_EQ(otworz(), std::make_pair(true, true));
}

// The header's CRC made right again after a change to the header, so that
// the check behind it is the one that refuses.
std::string poprawnaglowek(std::string b, std::size_t k) {
  const std::size_t n = 72 + 8 * k;
  if (b.size() < n + 4) return b;
  unsigned char* p = reinterpret_cast<unsigned char*>(b.data());
  put32(p + n, crc32(p, n));
  return b;
}

TEST_F(IndexFileTest, DamagedOrStaleIndexIsNotTaken) {
  buduj(zrodlo(300), true);
  const std::string kep = readfile(gdziebaza), hsh = readfile(gdziehash), slow = readfile(gdzieslow);
  const std::string idx = readfile(indeks()), sidx = readfile(indeksslownika());
  ASSERT_EQ(otworz(), std::make_pair(true, true));
  const auto zmien = [](std::string b, std::size_t i, char v) {
    b[i] = v;
    return b;
  };
  struct Przypadek {
    const char* co;
    std::string idx;        // baza.idx as it is laid out ("-": none)
    std::string kep, hsh;   // the record file and the hash file, written in place
    std::pair<bool, bool> bierze;
  };
  const std::size_t sekcje = 76 + 8 * 4;  // where the sections of baza.idx begin
  std::string kep2 = kep;  // one record's key changed in place, the size the same
  kep2[112 * 5 + 24] = kep2[112 * 5 + 24] == 'x' ? 'y' : 'x';
  std::string hsh2 = hsh;  // the first slot that names a head emptied
  std::size_t slot = 0;
  while ((slot = hsh2.find('\n', slot)) != std::string::npos && !(hsh2[slot + 1] >= '1' && hsh2[slot + 1] <= '9')) ++slot;
  ASSERT_NE(slot, std::string::npos);
  hsh2.replace(slot + 1, hsh2.find('\n', slot + 1) - slot - 1, "-1");
  std::string krotszy = idx;
  krotszy.pop_back();
  const Przypadek przypadki[] = {
      {"as written", idx, kep, hsh, {true, true}},
      {"none", "-", kep, hsh, {false, true}},
      {"empty", "", kep, hsh, {false, true}},
      {"magic", poprawnaglowek(zmien(idx, 0, 'k'), 4), kep, hsh, {false, true}},
      {"version", poprawnaglowek(zmien(idx, 8, 2), 4), kep, hsh, {false, true}},
      {"the dictionary's kind", poprawnaglowek(zmien(idx, 12, 2), 4), kep, hsh, {false, true}},
      {"another number of sections", poprawnaglowek(zmien(idx, 44, 3), 4), kep, hsh, {false, true}},
      {"a section's size", poprawnaglowek(zmien(idx, 64, static_cast<char>(idx[64] - 4)), 4), kep, hsh, {false, true}},
      {"the header's CRC", zmien(idx, 104, static_cast<char>(idx[104] ^ 1)), kep, hsh, {false, true}},
      {"a byte of the table", zmien(idx, idx.size() - 9000, static_cast<char>(idx[idx.size() - 9000] ^ 0x10)), kep,
       hsh, {false, true}},
      {"a byte of the sections' checksum", zmien(idx, sekcje - 10, static_cast<char>(idx[sekcje - 10] ^ 1)), kep, hsh,
       {false, true}},
      {"cut by a byte", krotszy, kep, hsh, {false, true}},
      {"a byte more", idx + std::string(1, '\0'), kep, hsh, {false, true}},
      {"the index of the dictionary", sidx, kep, hsh, {false, true}},
      {"the record file changed in place", idx, kep2, hsh, {false, true}},
      {"the hash file changed", idx, kep, hsh2, {false, true}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    std::remove(indeks().c_str());
    if (p.idx != "-") writefile(indeks(), p.idx);
    writefile(gdziebaza, p.kep);
    writefile(gdziehash, p.hsh);
    EXPECT_EQ(otworz(), p.bierze);
  }

  // A dictionary replaced by hand: its index is not taken, that of the
  // records still is.
  writefile(indeks(), idx);
  writefile(gdziebaza, kep);
  writefile(gdziehash, hsh);
  writefile(gdzieslow, slow.substr(kSlowRekord));
  EXPECT_EQ(otworz(), std::make_pair(true, false));
  // The dictionary's index beside a dictionary of the same bytes written
  // again in place (a new time, the same inode): taken by its checksum.
  writefile(gdzieslow, slow);
  EXPECT_EQ(otworz(), std::make_pair(true, true));
  writefile(indeksslownika(), zmien(sidx, sidx.size() - 1, static_cast<char>(sidx.back() ^ 1)));
  EXPECT_EQ(otworz(), std::make_pair(true, false));
}

// A copy of the base directory has new inodes and times: its indexes are
// taken for the same bytes, and not where a file of it differs.
TEST_F(IndexFileTest, ACopyOfTheBaseTakesItsIndexesOnlyForTheSameBytes) {
  buduj(zrodlo(300), true);
  const std::string kopia = s.path("kopia") + "/";
  std::filesystem::create_directory(kopia);
  for (const char* n : {"baza.kep", "baza.hsh", "slow98.kep", kIndeksBazy, kIndeksSlownika})
    writefile(kopia + n, readfile(std::string(katbaza) + n));
  EXPECT_EQ(otworz(kopia), std::make_pair(true, true));
  std::string kep = readfile(kopia + "baza.kep");
  kep[kep.size() - 112 + 24] ^= 1;
  writefile(kopia + "baza.kep", kep);
  std::string slow = readfile(kopia + "slow98.kep");
  slow[0] ^= 1;
  writefile(kopia + "slow98.kep", slow);
  EXPECT_EQ(otworz(kopia), std::make_pair(false, false));
}

// An index that cannot be written costs the commit of the dictionary
// nothing: the merge reports success, nothing is left under the index's
// temporary name, and the index of the old dictionary is not taken.
TEST_F(IndexFileTest, DictionaryCommitGoesOnWithoutAnIndexItCannotWrite) {
  buduj(zrodlo(50), true);
  for (Operacja op : {Operacja::otwarcie, Operacja::zapis, Operacja::fsync, Operacja::przemianowanie}) {
    SCOPED_TRACE(static_cast<int>(op));
    static Operacja zla;
    zla = op;
    plikisonda = [](Operacja o, const char* p) {
      return o == zla && std::string(p).find(kIndeksSlownika) != std::string::npos ? ENOSPC : 0;
    };
    const std::string haslo = "nowe" + std::to_string(static_cast<int>(op));
    potwierdz(haslo.c_str(), "X1");
    plikisonda = nullptr;
    EXPECT_NE(readfile(gdzieslow).find(haslo + " X1"), std::string::npos);
    EXPECT_FALSE(exists(indeksslownika() + kNowy));
    EXPECT_EQ(otworz(), std::make_pair(true, false));
  }
}

}  // namespace
}  // namespace kep::test
