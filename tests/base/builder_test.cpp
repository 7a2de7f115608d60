/*
 * Builds small bases from source text in a scratch directory and compares the resulting record
 * file, slot table, notices and dictionary pairs byte by byte or value by value. The fixture's
 * buduj drives a build through opening, the line loop and the commit. The checks then read records
 * back from the committed file, while the slots and the record count come from the build object
 * still in memory. Two tests call the steps themselves, to see their failure messages and to show
 * that the new files get their names only at the commit. The last test needs no base: it walks the
 * example forms of a hand-filled line with nastforma.
 */
#include "base/builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/generation.h"
#include "base/record_store.h"
#include "base/source_reader.h"
#include "shell/state.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"
#include "tests/dictionary/dictionary_fixture.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::Awaria;
using test::Capture;
using test::exists;
using test::readfile;
using test::Scratch;
using test::writefile;

// first, typ, nextkey and more of one record.
struct Glowa {
  // first is 1 on the record that opens a run and 0 on those after it, and more is 1 while another
  // record of the same run follows. typ is 1 for a line written with ';' and 2 for one written
  // with '>'. nextkey is the number of the record heading the next run in the same slot, 0 when
  // there is none; 0 is free for that because a chain leads only to later records.
  int first, typ, nextkey, more;
  bool operator==(const Glowa&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Glowa& g) {
  return o << "{" << g.first << "," << g.typ << "," << g.nextkey << "," << g.more << "}";
}

// Builds a base from source text through the steps of the build command up
// to the end of the line loop; the build object stays for the checks.
class BuilderTest : public ::testing::Test {
 protected:
  // The notices of the build, in order; status_ holds what the line loop
  // returned, and when it is ok the record file is put in place. The
  // example forms' headwords go to slownik, when dictionary writing is on.
  std::string buduj(const std::string& src, Zapis* slownik = nullptr) {
    writefile(gdzieitok, src);
    uwagi_.clear();
    // A new Budowa for each call, so neither the count nor the slots of an earlier build carry
    // over. The notices are collected through the callback, which is why they can be compared
    // apart from the console.
    b_ = std::make_unique<Budowa>([this](const std::string& u) { uwagi_ += u; });
    b_->slownik(slownik);
    EXPECT_TRUE(b_->otworzzrodlo(gdzieitok).ok());
    Podmiana p(katbaza);
    EXPECT_TRUE(b_->otworzrekordy(p).ok());
    Capture out;
    status_ = b_->czytaj();
    // The commit happens only after a good line loop. On an error p goes out of scope uncommitted,
    // and the record file of the previous build stays in place.
    if (status_.ok()) {
      EXPECT_TRUE(p.zatwierdz().ok());
    }
    EXPECT_EQ(out.text(), "");  // the build itself writes nothing on the console
    return uwagi_;
  }

  // Decodes record n from the record file on disk, so it sees only what a build has committed.
  // With a file too short for n, the test is marked failed and a zeroed record comes back, so the
  // caller can go on.
  static Rekord rec(int n) {
    const std::string b = readfile(gdziebaza);
    Rekord r{};
    if (b.size() >= static_cast<std::size_t>(n + 1) * kRekord)
      dekodujrekord(reinterpret_cast<const unsigned char*>(b.data()) + static_cast<std::size_t>(n) * kRekord, r);
    else
      ADD_FAILURE() << "no record " << n;
    return r;
  }

  // Takes the count from the build object but the contents from the file, so a record that was
  // counted and not stored shows up as a failure in rec.
  std::vector<Glowa> glowy() const {
    std::vector<Glowa> out;
    for (int n = 0; n < b_->ile(); ++n) {
      const Rekord r = rec(n);
      out.push_back({r.first, r.typ, r.nextkey, r.more});
    }
    return out;
  }

  // The number of the record heading the slot's chain, or -1 for an empty slot. It comes from the
  // table in memory, since buduj writes no hash file.
  int slot(int s) const { return b_->tablica()[static_cast<std::size_t>(s)]; }

  int zajete() const {
    int n = 0;
    for (int v : b_->tablica()) n += v != -1;
    return n;
  }

  // Members are built in this order and destroyed in reverse, so the scratch directory outlives
  // the writer, and the writer outlives the build that holds a pointer to it.
  Scratch s;
  // The writer whose working table the build fills when it is given one.
  std::unique_ptr<Zapis> zapis = std::make_unique<Zapis>(gdzieslow, gdzieslowbak, Zgloszenia{});
  std::unique_ptr<Budowa> b_;
  std::string uwagi_;
  Status status_;
};

// Four bytes, lowest first, as the record file stores its numbers: le(258) gives 02 01 00 00. The
// cast to unsigned keeps the shift well defined for negative values too.
std::string le(int v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(static_cast<unsigned>(v) >> (8 * i));
  return b;
}

// A text field as stored: the text, one zero byte, then blanks up to width. pole(".ami", 22) is 4
// + 1 + 17 bytes. The text may have at most width - 1 characters; with more, the unsigned
// subtraction wraps and the string constructor throws.
std::string pole(const std::string& text, int width) {
  std::string b = text + std::string(1, '\0');
  return b + std::string(width - b.size(), ' ');
}

TEST_F(BuilderTest, WorkedExampleGivesRecordZero) {
  EXPECT_EQ(buduj(";.ami;D1;.a;kobietami rybami/\n"), "");
  EXPECT_EQ(zapis->tablica().zajete(), 0);  // dictionary writing is off
  // The numbers take 24 bytes, with first at 0 and typ at 8. Then come the key at 24, the
  // description at 46, the lemma at 68 and sub at 89, followed by two zero bytes at 110, which
  // makes 112. A line with ';' has no sub, so that field is blank throughout, without even a
  // leading zero.
  std::string expected = le(1) + le(0) + le(1) + le(0) + le(0) + le(0) + pole(".ami", 22) + pole("D1", 22) +
                         pole(".a", 21) + std::string(21, ' ') + std::string(2, '\0');
  ASSERT_EQ(expected.size(), 112u);
  EXPECT_EQ(readfile(gdziebaza), expected);
  EXPECT_EQ(b_->ile(), 1);
  // The key .ami hashes to slot 2278; the tests below that use this number rely on it.
  EXPECT_EQ(slot(2278), 0);
  EXPECT_EQ(slot(0), -1);
  EXPECT_EQ(zajete(), 1);
}

// The working table's pairs in order, headword/description.
std::vector<std::string> hasla(const TablicaRobocza& t) {
  std::vector<std::string> out;
  for (std::int32_t i = t.pierwszy(); i >= 0; i = t.nastepny(i)) out.push_back(std::string(t[i].haslo) + "/" + t[i].desc);
  return out;
}

TEST_F(BuilderTest, HeadwordsOfExampleFormsGoToTheDictionary) {
  const struct {
    const char* name;
    std::string src;
    std::vector<std::string> pary;
  } cases[] = {
      {"worked example", ";.ami;D1;.a;kobietami rybami/\n", {"kobieta/D1", "ryba/D1"}},
      {"empty rest gives no pair", ";.ami;D1;.a;/\n", {}},
      {"derivation line gives no pair", ";.ami;D1>.a>A1>kobietami/\n", {}},
      {"headword pattern '*' keeps the form", ";.ami;D1;*a;kobietami/\n", {"kobietami/D1"}},
      {"empty headword pattern keeps the form", ";.ami;D1;;kobietami/\n", {"kobietami/D1"}},
      {"description code up to its blank", ";.ami;D1 (x);.a;kobietami/\n", {"kobieta/D1"}},
  };
  for (const auto& c : cases) {
    // All cases share one writer, so without this the pairs of the previous case would still be in
    // the table.
    zapis->tablica().wyczysc();
    EXPECT_EQ(buduj(c.src, zapis.get()), "") << c.name;
    EXPECT_EQ(hasla(zapis->tablica()), c.pary) << c.name;
    EXPECT_EQ(b_->slownik(), zapis.get()) << c.name;  // no rotation failed
    EXPECT_EQ(b_->ile(), 1) << c.name;
  }
}

// Text that fills its field leaves no room for the closing zero. A key of 22 takes bytes 24 to 45
// and runs straight into the description at 46. A lemma of 21 takes 68 to 88, so its zero lands on
// 89, the first byte of sub, and the other 20 bytes of sub stay blank.
TEST_F(BuilderTest, TextFieldsKeepTheirZeroBytesAndBlanks) {
  const std::string k22(22, 'K');
  const std::string l21(21, 'L');
  const struct {
    const char* name;
    std::string src;
    int offset;
    std::string bytes;
  } cases[] = {
      {"derivation sub", ";.ami;D2>.a>A1>x/\n", 89, pole("A1", 21) + std::string(2, '\0')},
      {"derivation typ", ";.ami;D2>.a>A1>x/\n", 8, le(2)},
      {"key of 22 runs into desc", ";" + k22 + ";D1;.a;/\n", 24, k22 + pole("D1", 22)},
      {"lemma of 21 puts its zero on sub", ";k;d;" + l21 + ";/\n", 68, l21 + std::string(1, '\0') + std::string(20, ' ') + std::string(2, '\0')},
      {"sub of 21 ends on byte 110", ";k;d>l>" + std::string(21, 'S') + ">r/\n", 89, std::string(21, 'S') + std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    buduj(c.src);
    ASSERT_EQ(b_->ile(), 1) << c.name;
    EXPECT_EQ(readfile(gdziebaza).substr(c.offset, c.bytes.size()), c.bytes) << c.name;
  }
}

// A run is a stretch of adjacent records with the same key and typ, and runs whose keys share a
// slot are chained through nextkey. In the second case record 0 has typ 1, so the typ 2 line after
// it opens a new run at record 1, and record 0 gets nextkey 1. A full 22-character key has no zero
// of its own and is read on into the description; only an empty description, which starts with a
// zero, lets the next equal key join the run.
TEST_F(BuilderTest, RunsAndChains) {
  const std::string k22(22, 'K');
  const struct {
    const char* name;
    std::string src;
    std::vector<Glowa> recs;  // first, typ, nextkey, more
    int slot;
    int value;
  } cases[] = {
      {"three lines of one key make one run",
       ";x;A;.a;/\n;.ami;D1;.a;/\n;.ami;D2;.a;/\n;.ami;D3;.a;/\n",
       {{1, 1, 0, 0}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 0}}, 2278, 1},
      {"final and derivation line of one key head two runs",
       ";.ami;D1;.a;/\n;.ami;D2>.a>A1>x/\n;.ami;D3>.a>A2>y/\n",
       {{1, 1, 1, 0}, {1, 2, 0, 1}, {0, 2, 0, 0}}, 2278, 0},
      {"keys differing in their last character share a slot",
       ";.ami;D1;.a;/\n;.amy;D1;.a;/\n;.amz;D1;.a;/\n",
       {{1, 1, 1, 0}, {1, 1, 2, 0}, {1, 1, 0, 0}}, 2278, 0},
      {"run of .amz joins after the walk over two heads",
       ";.ami;D1;.a;/\n;.amy;D1;.a;/\n;.amz;D1;.a;/\n;.amz;D2;.a;/\n",
       {{1, 1, 1, 0}, {1, 1, 2, 0}, {1, 1, 0, 1}, {0, 1, 0, 0}}, 2278, 0},
      {"skipped lines may stand inside a run",
       ";.ami;D1;.a;/\n% x\n;.ami;D1;+a;/\n;bad/\n;.ami;D2;.a;/\n",
       {{1, 1, 0, 1}, {0, 1, 0, 0}}, 2278, 0},
      {"a 22-character key with a desc opens a run of its own",
       ";" + k22 + ";D1;.a;/\n;" + k22 + ";D1;.a;/\n",
       {{1, 1, 1, 0}, {1, 1, 0, 0}}, hash(k22.c_str()), 0},
      {"a 22-character key with an empty desc joins its run",
       ";" + k22 + ";;.a;/\n;" + k22 + ";;.a;/\n",
       {{1, 1, 0, 1}, {0, 1, 0, 0}}, hash(k22.c_str()), 0},
  };
  for (const auto& c : cases) {
    buduj(c.src);
    EXPECT_EQ(glowy(), c.recs) << c.name;
    EXPECT_EQ(slot(c.slot), c.value) << c.name;
    EXPECT_EQ(readfile(gdziebaza).size(), 112u * c.recs.size()) << c.name;
  }
}

TEST_F(BuilderTest, LineOutOfItsRunIsReportedAndSkipped) {
  std::string out = buduj(
      ";.ami;D1;.a;/\n"
      ";.ami;D2>.a>A1>x/\n"
      "\n"
      ";.ami;D3;.a;kobietami/\n"
      ";.ami;D4>.a>A1>y/\n",
      zapis.get());
  EXPECT_EQ(out, "\nWiersz 4: klucz .ami nie stoi przy swoich wierszach - pomijam\n");
  EXPECT_EQ(glowy(), (std::vector<Glowa>{{1, 1, 1, 0}, {1, 2, 0, 1}, {0, 2, 0, 0}}));
  EXPECT_EQ(rec(2).desc(), std::string("D4"));
  EXPECT_EQ(zapis->tablica().zajete(), 0);  // kobieta was not handed to the dictionary
}

TEST_F(BuilderTest, SpecialMalformedAndOverlongLinesAreReported) {
  std::string src = ";.ami;D1;+.a;x/\n\n;.ami;D1;.a/\n;k;d;l;" + std::string(150, 'a') + "\n" +
                    std::string(150, 'b') + "/\n;.ami;D1;.a;/\n";
  std::string out = buduj(src);
  // A line runs on to its '/', so the two halves are joined without the line end and reported
  // under number 5, where the '/' stands. The notice shows at most 290 characters: of the 7 + 150
  // + 150 here, the last 17 are cut.
  std::string cut = (";k;d;l;" + std::string(150, 'a') + std::string(150, 'b')).substr(0, 290);
  EXPECT_EQ(out, "\nWiersz 1 jest specjalny - pomijam\n"
                 "\nUsterka w budowie wiersza 3 ;.ami;D1;.a/\n"
                 "\nUsterka w budowie wiersza 5 " + cut + "\n");
  EXPECT_EQ(b_->ile(), 1);
  EXPECT_EQ(slot(2278), 0);
}

// Records that cannot be written (a full disk) are one write error of the
// record file, with its errno, at the end of the line loop; the old record
// file stays, nothing new is left, and the next build has a clean slate.
TEST_F(BuilderTest, RecordsThatCannotBeWrittenAreAWriteError) {
  EXPECT_EQ(buduj(";c1;D1;.a;/\n"), "");
  const std::string stary = readfile(gdziebaza);
  {
    Awaria a(Operacja::zapis, 1);
    EXPECT_EQ(buduj(";a1;D1;.a;/\n;a1;D2;.a;/\n;b1;D1;.a;/\n"), "");
  }
  EXPECT_EQ(status_.code(), Kod::io_error);
  EXPECT_EQ(status_.latin2_message(), std::string("\nBłąd zapisu zbioru ") + gdziebaza + " - baza bez zmian\n");
  EXPECT_EQ(status_.errno_value(), ENOSPC);
  // All three lines are counted although the write failed, because the error is reported only when
  // the loop has ended.
  EXPECT_EQ(b_->ile(), 3);
  EXPECT_EQ(readfile(gdziebaza), stary);
  EXPECT_FALSE(exists(std::string(gdziebaza) + ".nowy"));
  EXPECT_EQ(buduj(";c1;D1;.a;/\n;d1;D1;.a;/\n"), "");
  EXPECT_TRUE(status_.ok());
  EXPECT_EQ(readfile(gdziebaza).size(), 2u * kRekord);
}

// Each step that cannot do its work says why in the text the console shows
// for it, and writes nothing itself.
TEST_F(BuilderTest, StepsThatFailReturnTheirMessage) {
  const std::string kat = std::string(katbaza) + "kat";
  ASSERT_EQ(mkdir(kat.c_str(), 0700), 0);
  Capture out;
  {
    Budowa b;
    const Status z = b.otworzzrodlo(gdzieitok);  // no source written
    EXPECT_EQ(z.code(), Kod::not_found);
    EXPECT_EQ(z.latin2_message(), std::string("\nbrak zbioru ") + gdzieitok + "\n");
    EXPECT_EQ(z.errno_value(), ENOENT);
    // On Linux a directory can be opened for reading, so this name must be refused by more than a
    // failed open.
    EXPECT_EQ(b.otworzzrodlo(kat.c_str()).latin2_message(), "\nbrak zbioru " + kat + "\n");

    // The record file's and the hash file's names taken by directories.
    Podmiana p(katbaza);
    ASSERT_EQ(mkdir(gdziebaza, 0700), 0);
    ASSERT_EQ(mkdir(gdziehash, 0700), 0);
    const Status r = b.otworzrekordy(p);
    EXPECT_EQ(r.code(), Kod::io_error);
    EXPECT_EQ(r.latin2_message(), std::string("\nnie moge otworzyc zbioru ") + gdziebaza + " do pisania.");
    const Status h = b.otworzhash(p);
    EXPECT_EQ(h.code(), Kod::io_error);
    EXPECT_EQ(h.latin2_message(), std::string("nie moge otworzyc zbioru ") + gdziehash + " do pisania\n");
    EXPECT_TRUE(p.pusta());
    // With the directories gone, the failure that follows can come only from the simulated open
    // error, whose errno is checked below.
    rmdir(gdziebaza);
    rmdir(gdziehash);
    // The new file cannot be made.
    Awaria a(Operacja::otwarcie, 1, EACCES);
    const Status n = b.otworzrekordy(p);
    EXPECT_EQ(n.latin2_message(), std::string("\nnie moge otworzyc zbioru ") + gdziebaza + " do pisania.");
    EXPECT_EQ(n.errno_value(), EACCES);
  }
  // Checked after the inner block, so anything written while the build and the replacement are
  // destroyed would be caught as well.
  EXPECT_EQ(out.text(), "");
}

// The index that the build made goes to the hash file in its format, and
// both new files take their names at the commit, not before.
TEST_F(BuilderTest, IndexAndRecordFileTakeTheirPlaces) {
  writefile(gdzieitok, ";.ami;D1;.a;/\n;b1;D1;.a;/\n");
  Budowa b;
  Podmiana p(katbaza);
  ASSERT_TRUE(b.otworzzrodlo(gdzieitok).ok());
  ASSERT_TRUE(b.otworzrekordy(p).ok());
  ASSERT_TRUE(b.czytaj().ok());
  // The hash file is opened and written only after czytaj, when the slot table is complete. Both
  // files wait under names ending in .nowy until the commit.
  ASSERT_TRUE(b.otworzhash(p).ok());
  ASSERT_TRUE(b.zapiszhash().ok());
  EXPECT_FALSE(exists(gdziebaza));
  EXPECT_FALSE(exists(gdziehash));
  ASSERT_TRUE(p.zatwierdz().ok());
  EXPECT_FALSE(exists(std::string(gdziebaza) + ".nowy"));
  EXPECT_FALSE(exists(std::string(gdziehash) + ".nowy"));
  EXPECT_EQ(readfile(gdziebaza).size(), 2u * kRekord);
  std::string oczekiwany;
  // One number per slot, each preceded by a line end, so the file starts with an empty line. A
  // closing 0 follows the last slot, with no line end after it.
  for (int i = 0; i < kSloty; ++i)
    oczekiwany += "\n" + std::to_string(i == 2278 ? 0 : i == hash("b1") ? 1 : -1);
  EXPECT_EQ(readfile(gdziehash), oczekiwany + "\n0");
}

TEST_F(BuilderTest, SecondBuildStartsAtRecordZero) {
  buduj(";a1;D1;.a;/\n;b1;D1;.a;/\n");
  EXPECT_EQ(b_->ile(), 2);
  buduj(";c1;D1;.a;/\n");
  EXPECT_EQ(b_->ile(), 1);
  EXPECT_EQ(slot(hash("c1")), 0);
  // This holds because b1 and c1 fall into different slots; in a shared slot the value would be 0.
  EXPECT_EQ(slot(hash("b1")), -1);
  EXPECT_EQ(rec(0).key(), std::string("c1"));
}

TEST(NastformaTest, ExampleFormsAndTheirHeadwords) {
  const std::string a35(35, 'a');
  const struct {
    const char* name;
    const char* key;
    const char* lemma;
    std::string rest;
    std::vector<std::string> forms;  // form=headword
  } cases[] = {
      {"worked example", ".ami", ".a", "kobietami rybami", {"kobietami=kobieta", "rybami=ryba"}},
      {"bracket after the form passed over", ".", "", "kot(kota) psa", {"kot=kot", "psa=psa"}},
      {"bracket after a blank is read", ".", "", "kot (kota) psa", {"kot=kot", "kota=kota", "psa=psa"}},
      {"brace after the form passed over", ".", "", "kot{kota}, psa", {"kot=kot", "psa=psa"}},
      {"unclosed bracket ends the walk", ".", "", "kot(kota psa", {"kot=kot"}},
      {"form shorter than the ending", ".ami", ".a", "mi", {"mi=a"}},
      {"form as long as the ending", ".ami", ".a", "ami", {"ami=a"}},
      {"diacritic mark closing the stem dropped", ".ami", ".a", "ab\"ami", {"ab\"ami=aba"}},
      {"markers of key and lemma", "V-ami", "-*a", "kobietami", {"kobietami=kobieta"}},
      {"'(' is a key marker only", "(ami", "(a", "kobietami", {"kobietami=kobiet(a"}},
      {"'~' inside a form, passed over between", ".", "", "~ab cd~ef ~gh", {"~ab=~ab", "cd~ef=cd~ef", "gh=gh"}},
      {"bytes above 127 are no letters", ".", "", "kotąpies", {"kot=kot", "pies=pies"}},
      {"leading blank gives an empty form", ".ami", ".a", " kobietami", {"=a", "kobietami=kobieta"}},
      {"only separators", ".ami", ".a", ", ;", {"=a"}},
      {"form of 35 cut to 30", ".", "", a35 + " kot", {std::string(30, 'a') + "=" + std::string(30, 'a'), "kot=kot"}},
      {"headword cut to 30", ".", ".bcdefghijklmnopqrst", std::string(25, 'x'),
       {std::string(25, 'x') + "=" + std::string(25, 'x') + "bcdef"}},
  };
  // The headword is the form without the key's ending, plus the lemma's: kobietami less ami plus a
  // gives kobieta. A form no longer than the ending leaves an empty stem, so mi gives just a.
  // Separators are passed over only after a form, never before the first, which is why a leading
  // blank yields an empty form and a leading '~' is kept.
  for (const auto& c : cases) {
    Wiersz w{};
    std::strcpy(w.key, c.key);
    // The line is filled by hand here, so the key's length has to be set along with the key.
    w.keylen = static_cast<int>(std::strlen(c.key));
    std::strcpy(w.lemma, c.lemma);
    std::strcpy(w.rest, c.rest.c_str());
    char forma[kForma] = "";
    char haslo[kForma] = "";
    std::vector<std::string> got;
    // nastforma takes a position in rest and returns the one to go on from, negative once no form
    // is left. The call that returns negative has still delivered a form, so it is recorded before
    // the loop tests i. The limit of 100 stops a walk that would never end.
    for (int i = 0, g = 0; i >= 0 && g < 100; ++g) {
      i = nastforma(w, i, forma, haslo);
      got.push_back(std::string(forma) + "=" + haslo);
    }
    EXPECT_EQ(got, c.forms) << c.name;
  }
}

}  // namespace
}  // namespace kep
