#include "base/record_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/resident_base.h"
#include "common/console.h"
#include "common/state.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::Capture;
using test::readfile;
using test::Scratch;
using test::writefile;

// Closes the base files a test left open.
void zamknijbaze() {
  if (Bazafile != nullptr) std::fclose(Bazafile);
  if (hashfile != nullptr) std::fclose(hashfile);
  Bazafile = nullptr;
  hashfile = nullptr;
  Bazafil = 0;
  hashfil = 0;
}

class RecordStoreTest : public ::testing::Test {
 protected:
  ~RecordStoreTest() override { zamknijbaze(); }
  Scratch s;
};

// A hash file with the given slot values followed by the closing 0.
std::string plikhash(const std::vector<long>& sloty) {
  std::string t;
  for (long v : sloty) t += "\n" + std::to_string(v);
  return t + "\n0";
}

std::vector<long> pusta() { return std::vector<long>(kSloty, -1); }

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

TEST_F(RecordStoreTest, IlerekordowCountsWholeRecordsOnly) {
  EXPECT_EQ(ilerekordow(), 0);  // no record file open
  writefile(gdziebaza, std::string(112 + 16, '\0'));
  Bazafile = std::fopen(gdziebaza, "r");
  ASSERT_NE(Bazafile, nullptr);
  EXPECT_EQ(ilerekordow(), 1);
}

// A damaged record whose text fields hold no zero byte: however it is read,
// its texts end inside the record, at the last two bytes, which read as
// zeros; the bytes before them are the file's.
TEST_F(RecordStoreTest, RecordWithoutZeroBytesEndsItsTextsInsideTheRecord) {
  const std::string x(kRekord, 'x');
  Rekord d;
  dekodujrekord(reinterpret_cast<const unsigned char*>(x.data()), d);
  Baza b;
  b.otworz(std::vector<unsigned char>(x.begin(), x.end()), hashtable);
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
  for (auto& v : hashtable) v = -1;
  hashtable[1] = 0;
  hashtable[2278] = 3;
  hashtable[kSloty - 1] = 2;
  std::FILE* f = std::fopen(gdziehash, "w");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(zapiszhash(f, hashtable, gdziehash).ok());
  std::fclose(f);

  std::string t = readfile(gdziehash);
  std::vector<long> sloty = pusta();
  sloty[1] = 0;
  sloty[2278] = 3;
  sloty[kSloty - 1] = 2;
  EXPECT_EQ(t, plikhash(sloty));  // 32680 numbers, newline first, none at the end
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), kSloty + 1);

  for (auto& v : hashtable) v = 5;
  f = std::fopen(gdziehash, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(wczytajhash(f, 4), 1);
  std::fclose(f);
  for (int i = 0; i < kSloty; ++i) ASSERT_EQ(hashtable[i], sloty[i]) << i;
}

// A hash file that does not all reach the disk is a write error of the
// named file, with its errno; one that does is written without one.
TEST_F(RecordStoreTest, HashFileThatCannotBeWrittenIsAWriteError) {
  for (auto& v : hashtable) v = -1;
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
    const Status s = zapiszhash(f, hashtable, gdziehash);
    EXPECT_EQ(s.code(), c.kod) << c.path;
    EXPECT_EQ(s.latin2_message(), c.tekst) << c.path;
    EXPECT_EQ(s.errno_value(), c.blad) << c.path;
    EXPECT_EQ(out.text(), "") << c.path;  // nothing of it on the console
    std::fclose(f);
  }
}

TEST_F(RecordStoreTest, DamagedHashFileIsRefusedAndTableKept) {
  std::vector<long> dobra = pusta();
  dobra[7] = 3;
  std::string kilka = plikhash(dobra);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"too few numbers", [] { std::string t; for (int i = 1; i < kSloty; ++i) t += "\n-1"; return t; }()},
      {"garbage", kilka.substr(0, 500) + "x" + kilka.substr(500)},
      {"cut in the middle", kilka.substr(0, kilka.size() / 2)},
      {"record number 4 of 4", plikhash([] { auto v = pusta(); v[9] = 4; return v; }())},
      {"below -1", plikhash([] { auto v = pusta(); v[9] = -2; return v; }())},
      {"beyond 32 bits", plikhash([] { auto v = pusta(); v[9] = 4294967296L; return v; }())},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < kSloty; ++i) hashtable[i] = i;
    writefile(gdziehash, c.text);
    std::FILE* f = std::fopen(gdziehash, "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(wczytajhash(f, 4), 0) << c.name;
    std::fclose(f);
    bool same = true;
    for (int i = 0; i < kSloty; ++i) same = same && hashtable[i] == i;
    EXPECT_TRUE(same) << c.name;
  }
  writefile(gdziehash, kilka);
  std::FILE* f = std::fopen(gdziehash, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(wczytajhash(f, 4), 1);
  std::fclose(f);
  EXPECT_EQ(hashtable[7], 3);
}

TEST_F(RecordStoreTest, InizbioryOpensRecordFileOnceAndRetriesTheHashFile) {
  {
    Capture c;
    EXPECT_EQ(inizbiory(), 0);
    EXPECT_EQ(c.text(), "\nBaza jest niedostępna!\n");
    EXPECT_EQ(Bazafil, 0);
  }
  writefile(gdziebaza, std::string(112, ' '));
  {
    Capture c;
    EXPECT_EQ(inizbiory(), 0);
    EXPECT_EQ(c.text(), "\nNie ma tablicy hash. Sprawdź kompletność bazy!");
    EXPECT_EQ(Bazafil, 1);
    EXPECT_EQ(hashfil, 0);
  }
  std::FILE* otwarty = Bazafile;
  // The record file is gone now: a second call that reopened it would fail.
  ASSERT_EQ(unlink(gdziebaza), 0);
  std::vector<long> sloty = pusta();
  sloty[98] = 0;
  writefile(gdziehash, plikhash(sloty));
  for (auto& v : hashtable) v = 0;
  {
    Capture c;
    EXPECT_EQ(inizbiory(), 1);
    EXPECT_EQ(c.text(), "");
  }
  EXPECT_EQ(Bazafile, otwarty);
  EXPECT_EQ(hashfil, 1);
  EXPECT_EQ(hashtable[0], -1);
  EXPECT_EQ(hashtable[98], 0);
  EXPECT_EQ(inizbiory(), 1);  // loaded: nothing more is opened
}

// A directory or a named pipe under a base file's name counts as a missing
// file. A pipe is held open for writing, with a few bytes in it, so that a
// regression fails instead of waiting for a writer or for more bytes.
TEST_F(RecordStoreTest, InizbioryTakesNoDirectoryOrPipeForABaseFile) {
  std::vector<long> sloty = pusta();
  sloty[98] = 0;
  const struct {
    bool hash;  // the hash file is the odd one, else the record file
    bool pipe;  // a named pipe, else a directory
    const char* ekran;
    int bazafil;
  } cases[] = {
      {false, false, "\nBaza jest niedostępna!\n", 0},
      {false, true, "\nBaza jest niedostępna!\n", 0},
      {true, false, "\nNie ma tablicy hash. Sprawdź kompletność bazy!", 1},
      {true, true, "\nNie ma tablicy hash. Sprawdź kompletność bazy!", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hash ? "hash file" : "record file") + (c.pipe ? " pipe" : " directory"));
    zamknijbaze();
    std::remove(gdziebaza);
    std::remove(gdziehash);
    const char* odd = c.hash ? gdziehash : gdziebaza;
    writefile(c.hash ? gdziebaza : gdziehash, c.hash ? std::string(112, ' ') : plikhash(sloty));
    int pisarz = -1;
    if (c.pipe) {
      ASSERT_EQ(mkfifo(odd, 0600), 0);
      pisarz = open(odd, O_RDWR | O_NONBLOCK);
      ASSERT_GE(pisarz, 0);
      ASSERT_EQ(write(pisarz, "x\n", 2), 2);
    } else {
      ASSERT_EQ(mkdir(odd, 0700), 0);
    }
    {
      Capture out;
      EXPECT_EQ(inizbiory(), 0);
      EXPECT_EQ(out.text(), c.ekran);
    }
    EXPECT_EQ(Bazafil, c.bazafil);
    EXPECT_EQ(hashfil, 0);
    if (pisarz >= 0) close(pisarz);
    ASSERT_EQ(std::remove(odd), 0);
  }
}

TEST_F(RecordStoreTest, InizbioryRefusesADamagedHashFile) {
  writefile(gdziebaza, std::string(112, ' '));
  std::vector<long> sloty = pusta();
  sloty[98] = 1;  // the record file holds record 0 only
  writefile(gdziehash, plikhash(sloty));
  Capture c;
  EXPECT_EQ(inizbiory(), 0);
  EXPECT_EQ(c.text(), "\nTablica hash jest uszkodzona. Sprawdź kompletność bazy!");
  EXPECT_EQ(Bazafil, 1);
  EXPECT_EQ(hashfil, 0);
}

}  // namespace
}  // namespace kep
