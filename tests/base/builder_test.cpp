#include "base/builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/record_store.h"
#include "base/source_reader.h"
#include "common/state.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/working_table.h"
#include "tests/support/scratch.h"

namespace kep {
namespace {

using test::Capture;
using test::readfile;
using test::Scratch;

// Builds a base from source text into the scratch record file the way the
// build command does; the record file stays open for the checks.
class BuilderTest : public ::testing::Test {
 protected:
  ~BuilderTest() override {
    zamknij();
    bezslow = 1;
  }

  std::string buduj(const std::string& src) {
    zamknij();
    Infile = std::tmpfile();
    std::fwrite(src.data(), 1, src.size(), Infile);
    std::rewind(Infile);
    Bazafile = std::fopen(gdziebaza, "w+");
    EXPECT_NE(Bazafile, nullptr);
    Bazafil = 1;
    inchar = ' ';
    Capture out;
    budowa();
    return out.text();
  }

  void zamknij() {
    if (Infile != nullptr) std::fclose(Infile);
    if (Bazafile != nullptr) std::fclose(Bazafile);
    Infile = nullptr;
    Bazafile = nullptr;
    Bazafil = 0;
  }

  static Rekord rec(int n) {
    rekordini();
    wezrekord(n);
    return rekord;
  }

  Scratch s;
  // The session's writer, whose working table the build fills.
  std::unique_ptr<Zapis> zapis = std::make_unique<Zapis>(gdzieslow, gdzieslowbak, Zgloszenia{});
};

// first, typ, nextkey and more of one record.
struct Glowa {
  int first, typ, nextkey, more;
  bool operator==(const Glowa&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Glowa& g) {
  return o << "{" << g.first << "," << g.typ << "," << g.nextkey << "," << g.more << "}";
}

std::vector<Glowa> glowy() {
  std::vector<Glowa> out;
  for (int n = 0; n < pointfree; ++n) {
    rekordini();
    wezrekord(n);
    out.push_back({rekord.first, rekord.typ, rekord.nextkey, rekord.more});
  }
  return out;
}

int zajete() {
  int n = 0;
  for (int v : hashtable) n += v != -1;
  return n;
}

std::string le(int v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(static_cast<unsigned>(v) >> (8 * i));
  return b;
}

std::string pole(const std::string& text, int width) {
  std::string b = text + std::string(1, '\0');
  return b + std::string(width - b.size(), ' ');
}

TEST_F(BuilderTest, WorkedExampleGivesRecordZero) {
  EXPECT_EQ(buduj(";.ami;D1;.a;kobietami rybami/\n"), "");
  EXPECT_EQ(zapis->tablica().zajete(), 0);  // dictionary writing is off
  std::string expected = le(1) + le(0) + le(1) + le(0) + le(0) + le(0) + pole(".ami", 22) + pole("D1", 22) +
                         pole(".a", 21) + std::string(21, ' ') + std::string(2, '\0');
  ASSERT_EQ(expected.size(), 112u);
  EXPECT_EQ(readfile(gdziebaza), expected);
  EXPECT_EQ(pointfree, 1);
  EXPECT_EQ(hashtable[2278], 0);
  EXPECT_EQ(hashtable[0], -1);
  EXPECT_EQ(zajete(), 1);
}

TEST_F(BuilderTest, HeadwordsOfExampleFormsGoToTheDictionary) {
  bezslow = 0;
  buduj(";.ami;D1;.a;kobietami rybami/\n");
  std::vector<std::string> hasla;
  const TablicaRobocza& t = zapis->tablica();
  for (std::int32_t i = t.pierwszy(); i >= 0; i = t.nastepny(i)) hasla.push_back(std::string(t[i].lemma) + "/" + t[i].desc);
  EXPECT_EQ(hasla, (std::vector<std::string>{"kobieta/D1", "ryba/D1"}));
}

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
    ASSERT_EQ(pointfree, 1) << c.name;
    EXPECT_EQ(readfile(gdziebaza).substr(c.offset, c.bytes.size()), c.bytes) << c.name;
  }
}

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
    EXPECT_EQ(hashtable[c.slot], c.value) << c.name;
    EXPECT_EQ(readfile(gdziebaza).size(), 112u * c.recs.size()) << c.name;
  }
}

TEST_F(BuilderTest, LineOutOfItsRunIsReportedAndSkipped) {
  bezslow = 0;
  std::string out = buduj(
      ";.ami;D1;.a;/\n"
      ";.ami;D2>.a>A1>x/\n"
      "\n"
      ";.ami;D3;.a;kobietami/\n"
      ";.ami;D4>.a>A1>y/\n");
  EXPECT_EQ(out, "\nWiersz 4: klucz .ami nie stoi przy swoich wierszach - pomijam\n");
  EXPECT_EQ(glowy(), (std::vector<Glowa>{{1, 1, 1, 0}, {1, 2, 0, 1}, {0, 2, 0, 0}}));
  EXPECT_EQ(rec(2).desc(), std::string("D4"));
  EXPECT_EQ(zapis->tablica().zajete(), 0);  // kobieta was not handed to the dictionary
}

TEST_F(BuilderTest, SpecialMalformedAndOverlongLinesAreReported) {
  std::string src = ";.ami;D1;+.a;x/\n\n;.ami;D1;.a/\n;k;d;l;" + std::string(150, 'a') + "\n" +
                    std::string(150, 'b') + "/\n;.ami;D1;.a;/\n";
  std::string out = buduj(src);
  std::string cut = (";k;d;l;" + std::string(150, 'a') + std::string(150, 'b')).substr(0, 290);
  EXPECT_EQ(out, "\nWiersz 1 jest specjalny - pomijam\n"
                 "\nUsterka w budowie wiersza 3 ;.ami;D1;.a/\n"
                 "\nUsterka w budowie wiersza 5 " + cut + "\n");
  EXPECT_EQ(pointfree, 1);
  EXPECT_EQ(hashtable[2278], 0);
}

// Records that cannot be written (a full disk) are reported once, at the
// end of the build; the next build starts with a clean slate.
TEST_F(BuilderTest, RecordsThatCannotBeWrittenAreReported) {
  zamknij();
  Infile = std::tmpfile();
  const std::string src = ";a1;D1;.a;/\n;a1;D2;.a;/\n;b1;D1;.a;/\n";
  std::fwrite(src.data(), 1, src.size(), Infile);
  std::rewind(Infile);
  Bazafile = std::fopen("/dev/full", "w+");
  ASSERT_NE(Bazafile, nullptr);
  Bazafil = 1;
  inchar = ' ';
  {
    Capture out;
    budowa();
    EXPECT_EQ(out.text(), std::string("\nBłąd zapisu zbioru ") + gdziebaza + " - baza niepełna\n");
  }
  EXPECT_EQ(buduj(";c1;D1;.a;/\n"), "");
  EXPECT_EQ(bladzapisu, 0);
}

TEST_F(BuilderTest, SecondBuildStartsAtRecordZero) {
  buduj(";a1;D1;.a;/\n;b1;D1;.a;/\n");
  EXPECT_EQ(pointfree, 2);
  buduj(";c1;D1;.a;/\n");
  EXPECT_EQ(pointfree, 1);
  EXPECT_EQ(hashtable[hash("c1")], 0);
  EXPECT_EQ(hashtable[hash("b1")], -1);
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
  for (const auto& c : cases) {
    std::strcpy(wiersz.key, c.key);
    wiersz.keylen = static_cast<int>(std::strlen(c.key));
    std::strcpy(wiersz.lemma, c.lemma);
    std::strcpy(wiersz.rest, c.rest.c_str());
    std::vector<std::string> got;
    for (int i = 0, g = 0; i >= 0 && g < 100; ++g) {
      i = nastforma(i);
      got.push_back(std::string(FORM) + "=" + fhaslowa);
    }
    EXPECT_EQ(got, c.forms) << c.name;
  }
}

TEST(WpiszopisTest, EmptyRestDerivesNothing) {
  std::strcpy(wiersz.key, ".ami");
  wiersz.keylen = 4;
  std::strcpy(wiersz.desc, "D1");
  std::strcpy(wiersz.lemma, ".a");
  wiersz.rest[0] = '\0';
  typ1 = 1;
  std::strcpy(FORM, "stare");
  std::strcpy(fhaslowa, "stare");
  rekordini();
  wpiszopis();
  EXPECT_STREQ(FORM, "");
  EXPECT_STREQ(fhaslowa, "stare");
  EXPECT_STREQ(rekord.key(), ".ami");
  EXPECT_EQ(rekord.typ, 1);
}

TEST(NietoTest, ShapeAndKeyUpToItsZeroByte) {
  const struct {
    const char* name;
    int selector;
    int typ;
    std::string fields;  // the record's text fields from byte 24
    int result;
  } cases[] = {
      {"same key and shape", 1, 1, std::string(".ami\0D1", 7), 0},
      {"final line, derivation record", 1, 2, std::string(".ami\0", 5), 1},
      {"derivation line, final record", 0, 1, std::string(".ami\0", 5), 1},
      {"derivation line and record", 0, 2, std::string(".ami\0", 5), 0},
      {"search ignores the shape", -1, 2, std::string(".ami\0", 5), 0},
      {"longer record key", -1, 1, std::string(".amis\0", 6), 1},
      {"shorter record key", -1, 1, std::string(".am\0", 4), 1},
      {"record key without zero byte", -1, 1, ".ami    ", 1},
  };
  std::strcpy(wiersz.key, ".ami");
  for (const auto& c : cases) {
    rekordini();
    rekord.typ = c.typ;
    std::memcpy(rekord.tekst, c.fields.data(), c.fields.size());
    EXPECT_EQ(nieto(c.selector, "x"), c.result) << c.name;
  }
}

}  // namespace
}  // namespace kep
