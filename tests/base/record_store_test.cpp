#include "base/record_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/engine.h"
#include "base/resident_base.h"
#include "common/console.h"
#include "shell/state.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::Capture;
using test::readfile;
using test::Scratch;
using test::writefile;

class RecordStoreTest : public ::testing::Test {
 protected:
  RecordStoreTest() {
    for (auto& v : tablica) v = -1;
  }
  Scratch s;
  std::int32_t tablica[kSloty];  // an index of the test's own
};

// A hash file with the given slot values followed by the closing 0.
std::string plikhash(const std::vector<long>& sloty) {
  std::string t;
  for (long v : sloty) t += "\n" + std::to_string(v);
  return t + "\n0";
}

std::vector<long> pusta() { return std::vector<long>(kSloty, -1); }

// Hash files that no record file of 4 records can be opened with, by what
// is wrong with them; kilka is a sound one, cut or spoilt by some of them.
std::vector<std::pair<const char*, std::string>> uszkodzone(const std::string& kilka) {
  auto jeden = [](long v) {
    std::vector<long> s = pusta();
    s[9] = v;
    return plikhash(s);
  };
  std::string krotki;
  for (int i = 1; i < kSloty; ++i) krotki += "\n-1";
  return {
      {"empty", ""},
      {"too few numbers", krotki},
      {"garbage", kilka.substr(0, 500) + "x" + kilka.substr(500)},
      {"cut in the middle", kilka.substr(0, kilka.size() / 2)},
      {"record number 4 of 4", jeden(4)},
      {"below -1", jeden(-2)},
      {"beyond 32 bits", jeden(4294967296L)},
  };
}

// Record n of a record file: a run head of key, the rest blanks.
std::string rekord(const char* key) {
  Rekord r{};
  rekordini(r);
  r.first = 1;
  std::memcpy(r.key(), key, std::strlen(key) + 1);
  unsigned char b[kRekord];
  kodujrekord(r, b);
  return std::string(reinterpret_cast<const char*>(b), kRekord);
}

TEST(HashTest, KnownValues) {
  const struct {
    const char* key;
    int slot;
  } cases[] = {
      {"", 1},
      {"a", 1},
      {"ab", 98},
      {"abc", 875},
      {".ami", 2278},
      {".amy", 2278},                // only the last character differs
      {"ąb", 178},                   // 0xB1 enters unsigned
      {"abcdefghijklmnop", 25666},   // bits shifted above 32 are lost
      {"\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xffx", 27752},
  };
  for (const auto& c : cases) EXPECT_EQ(hash(c.key), c.slot) << c.key;
}

TEST(RekordTest, EncodedLittleEndianFieldByFieldAndDecodedBack) {
  Rekord r{};
  rekordini(r);
  r.first = 0x01020304;
  r.typ = 2;
  r.nextkey = -2;
  r.more = 1;
  std::memcpy(r.key(), "klucz", 6);
  std::memcpy(r.sub(), "A1", 3);
  unsigned char bajty[kRekord];
  kodujrekord(r, bajty);

  const std::string b(reinterpret_cast<const char*>(bajty), kRekord);
  EXPECT_EQ(b.substr(0, 24), std::string("\x04\x03\x02\x01\0\0\0\0\x02\0\0\0\xfe\xff\xff\xff\x01\0\0\0\0\0\0\0", 24));
  EXPECT_EQ(b.substr(24, 22), std::string("klucz\0", 6) + std::string(16, ' '));
  EXPECT_EQ(b.substr(46, 43), std::string(43, ' '));
  EXPECT_EQ(b.substr(89, 23), std::string("A1\0", 3) + std::string(18, ' ') + std::string(2, '\0'));

  Rekord w{};
  dekodujrekord(bajty, w);
  EXPECT_EQ(w.first, 0x01020304);
  EXPECT_EQ(w.special, 0);
  EXPECT_EQ(w.typ, 2);
  EXPECT_EQ(w.nextkey, -2);
  EXPECT_EQ(w.more, 1);
  EXPECT_EQ(w.spare, 0);
  EXPECT_EQ(std::string(w.tekst, kTekst), std::string(r.tekst, kTekst));
}

// rekordini clears the counters and blanks the texts, leaving typ; a record
// decoded from damaged bytes still has its texts end inside the record.
TEST(RekordTest, PreparedAndDecodedTextsEndInsideTheRecord) {
  Rekord r{};
  r.first = r.special = r.nextkey = r.more = r.spare = 9;
  r.typ = 1;
  std::memset(r.tekst, 'y', kTekst - 2);
  rekordini(r);
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.special, 0);
  EXPECT_EQ(r.nextkey, 0);
  EXPECT_EQ(r.more, 0);
  EXPECT_EQ(r.spare, 0);
  EXPECT_EQ(r.typ, 1);
  EXPECT_EQ(std::string(r.tekst, kTekst), std::string(kTekst - 2, ' ') + std::string(2, '\0'));

  unsigned char bajty[kRekord];
  std::memset(bajty, 'x', sizeof bajty);
  Rekord w{};
  dekodujrekord(bajty, w);
  EXPECT_EQ(std::string(w.tekst, kTekst), std::string(kTekst - 2, 'x') + std::string(2, '\0'));
}

// A damaged record whose text fields hold no zero byte: however it is read,
// its texts end inside the record, at the last two bytes, which read as
// zeros; the bytes before them are the file's.
TEST_F(RecordStoreTest, RecordWithoutZeroBytesEndsItsTextsInsideTheRecord) {
  const std::string x(kRekord, 'x');
  Rekord d;
  dekodujrekord(reinterpret_cast<const unsigned char*>(x.data()), d);
  Baza b;
  b.otworz(std::vector<unsigned char>(x.begin(), x.end()), tablica);
  Rekord r;
  ASSERT_TRUE(b.wez(0, r));
  for (const Rekord* p : {&d, &r}) {
    EXPECT_EQ(p->nextkey, 0x78787878);
    EXPECT_EQ(std::string(p->tekst, kTekst), std::string(kTekst - 2, 'x') + std::string(2, '\0'));
    EXPECT_EQ(std::strlen(p->key()), static_cast<std::size_t>(kTekst - 2));
    EXPECT_EQ(std::strlen(p->sub()), static_cast<std::size_t>(kPoleSub - 2));
  }
}

TEST_F(RecordStoreTest, HashTableWrittenAndReadBack) {
  tablica[1] = 0;
  tablica[2278] = 3;
  tablica[kSloty - 1] = 2;
  std::FILE* f = std::fopen(gdziehash, "w");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(zapiszhash(f, tablica, gdziehash).ok());
  std::fclose(f);

  std::string t = readfile(gdziehash);
  std::vector<long> sloty = pusta();
  sloty[1] = 0;
  sloty[2278] = 3;
  sloty[kSloty - 1] = 2;
  EXPECT_EQ(t, plikhash(sloty));  // 32680 numbers, newline first, none at the end
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), kSloty + 1);

  for (auto& v : tablica) v = 5;
  f = std::fopen(gdziehash, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(czytajhash(f, 4, tablica), 1);
  std::fclose(f);
  for (int i = 0; i < kSloty; ++i) ASSERT_EQ(tablica[i], sloty[i]) << i;
}

// A hash file that does not all reach the disk is a write error of the
// named file, with its errno; one that does is written without one.
TEST_F(RecordStoreTest, HashFileThatCannotBeWrittenIsAWriteError) {
  const struct {
    const char* path;
    Kod kod;
    std::string tekst;
    int blad;
  } cases[] = {
      {"/dev/full", Kod::io_error, std::string("\nBłąd zapisu zbioru ") + gdziehash + " - baza niepełna\n", ENOSPC},
      {gdziehash, Kod::ok, "", 0},
  };
  for (const auto& c : cases) {
    std::FILE* f = std::fopen(c.path, "w");
    ASSERT_NE(f, nullptr) << c.path;
    Capture out;
    const Status s = zapiszhash(f, tablica, gdziehash);
    EXPECT_EQ(s.code(), c.kod) << c.path;
    EXPECT_EQ(s.latin2_message(), c.tekst) << c.path;
    EXPECT_EQ(s.errno_value(), c.blad) << c.path;
    EXPECT_EQ(out.text(), "") << c.path;  // nothing of it on the console
    std::fclose(f);
  }
}

// A hash file read whole and sound, or refused: too short, not numbers,
// or naming a record that the record file of 4 does not hold.
TEST_F(RecordStoreTest, DamagedHashFileIsRefused) {
  std::vector<long> dobra = pusta();
  dobra[7] = 3;
  const std::string kilka = plikhash(dobra);
  for (const auto& c : uszkodzone(kilka)) {
    writefile(gdziehash, c.second);
    std::FILE* f = std::fopen(gdziehash, "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(czytajhash(f, 4, tablica), 0) << c.first;
    std::fclose(f);
  }
  writefile(gdziehash, kilka);
  std::FILE* f = std::fopen(gdziehash, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(czytajhash(f, 4, tablica), 1);
  std::fclose(f);
  EXPECT_EQ(tablica[7], 3);
  EXPECT_EQ(tablica[8], -1);
}

// The base opened for the analyses (Silnik, analysis/engine.h): the record
// file with its index read whole and checked against it, or a status with
// the message the analyser says, and nothing opened.
class OtwarcieTest : public RecordStoreTest {
 protected:
  Status otworz() {
    Capture out;
    const Status st = Silnik::otworz(katbaza, silnik);
    EXPECT_EQ(out.text(), "");  // errors are values: nothing on the console
    EXPECT_EQ(silnik == nullptr, !st.ok());
    return st;
  }
  std::unique_ptr<Silnik> silnik;
};

const char* const kNiedostepna = "\nBaza jest niedostępna!\n";
const char* const kBrakHash = "\nNie ma tablicy hash. Sprawdź kompletność bazy!";
const char* const kUszkodzona = "\nTablica hash jest uszkodzona. Sprawdź kompletność bazy!";

TEST_F(OtwarcieTest, MissingFilesAreSaidInOrderAndTheOpenedBaseIsHeldWhole) {
  Status st = otworz();
  EXPECT_EQ(st.code(), Kod::not_found);
  EXPECT_EQ(st.latin2_message(), kNiedostepna);
  EXPECT_EQ(st.errno_value(), ENOENT);

  writefile(gdziebaza, rekord("ab"));
  st = otworz();
  EXPECT_EQ(st.code(), Kod::not_found);
  EXPECT_EQ(st.latin2_message(), kBrakHash);

  std::vector<long> sloty = pusta();
  sloty[hash("ab")] = 0;
  writefile(gdziehash, plikhash(sloty));
  ASSERT_TRUE(otworz().ok());
  EXPECT_EQ(silnik->baza().ile(), 1);
  EXPECT_EQ(silnik->baza().szukaj("ab").glowa, 0);
  EXPECT_EQ(silnik->baza().szukaj("ac").glowa, -1);
  // The opened base holds what it read: the file gone, its records stay.
  ASSERT_EQ(unlink(gdziebaza), 0);
  Rekord r{};
  ASSERT_TRUE(silnik->baza().wez(0, r));
  EXPECT_STREQ(r.key(), "ab");
}

// Only whole records count: an index naming the record that a partial one
// would be is damaged, as is any of the damaged hash files.
TEST_F(OtwarcieTest, HashFileNamingRecordsThatAreNotThereIsDamaged) {
  writefile(gdziebaza, rekord("ab") + std::string(kRekord / 2, ' '));
  for (long n : {0L, 1L}) {
    SCOPED_TRACE(n);
    std::vector<long> sloty = pusta();
    sloty[hash("ab")] = n;
    writefile(gdziehash, plikhash(sloty));
    const Status st = otworz();
    EXPECT_EQ(st.ok(), n == 0);
    if (n == 0) {
      EXPECT_EQ(silnik->baza().ile(), 1);
    } else {
      EXPECT_EQ(st.code(), Kod::damaged);
      EXPECT_EQ(st.latin2_message(), kUszkodzona);
    }
  }
  std::vector<long> dobra = pusta();
  dobra[7] = 3;
  writefile(gdziebaza, rekord("a") + rekord("b") + rekord("c") + rekord("d"));
  for (const auto& c : uszkodzone(plikhash(dobra))) {
    writefile(gdziehash, c.second);
    const Status st = otworz();
    EXPECT_EQ(st.latin2_message(), kUszkodzona) << c.first;
    EXPECT_EQ(silnik, nullptr) << c.first;
  }
}

// A directory or a named pipe under a base file's name counts as a missing
// file. A pipe is held open for writing, with a few bytes in it, so that a
// regression fails instead of waiting for a writer or for more bytes.
TEST_F(OtwarcieTest, NoDirectoryOrPipeIsTakenForABaseFile) {
  std::vector<long> sloty = pusta();
  sloty[hash("ab")] = 0;
  const struct {
    bool hash;  // the hash file is the odd one, else the record file
    bool pipe;  // a named pipe, else a directory
    const char* tekst;
  } cases[] = {
      {false, false, kNiedostepna},
      {false, true, kNiedostepna},
      {true, false, kBrakHash},
      {true, true, kBrakHash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hash ? "hash file" : "record file") + (c.pipe ? " pipe" : " directory"));
    std::remove(gdziebaza);
    std::remove(gdziehash);
    const char* odd = c.hash ? gdziehash : gdziebaza;
    writefile(c.hash ? gdziebaza : gdziehash, c.hash ? rekord("ab") : plikhash(sloty));
    int pisarz = -1;
    if (c.pipe) {
      ASSERT_EQ(mkfifo(odd, 0600), 0);
      pisarz = open(odd, O_RDWR | O_NONBLOCK);
      ASSERT_GE(pisarz, 0);
      ASSERT_EQ(write(pisarz, "x\n", 2), 2);
    } else {
      ASSERT_EQ(mkdir(odd, 0700), 0);
    }
    const Status st = otworz();
    EXPECT_EQ(st.latin2_message(), c.tekst);
    if (pisarz >= 0) close(pisarz);
    ASSERT_EQ(std::remove(odd), 0);
  }
}

// The dictionary is opened with the base unless the caller keeps it for
// itself (the analyser's session opens it with its report).
TEST_F(OtwarcieTest, DictionaryOpenedUnlessLeftToTheCaller) {
  writefile(gdziebaza, rekord("ab"));
  writefile(gdziehash, plikhash(pusta()));
  std::string pozycja = "kot m1";
  pozycja.resize(47, '\0');
  writefile(gdzieslow, pozycja);
  for (bool zeslownikiem : {true, false}) {
    SCOPED_TRACE(zeslownikiem);
    ASSERT_TRUE(Silnik::otworz(katbaza, silnik, zeslownikiem).ok());
    EXPECT_EQ(silnik->slownik().ile(), zeslownikiem ? 1 : 0);
  }
}

}  // namespace
}  // namespace kep
