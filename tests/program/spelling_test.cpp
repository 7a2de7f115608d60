// The readings of the token filter by the spelling as written, through the
// real programs: a lexicon imported by kep99-import, then kep99 -t over a
// text of capitalised, upper-case, hyphenated and foreign words, byte for
// byte; and a base whose table of spellings is damaged or missing, which
// is analysed in lower case as before.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace kep::test {
namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class SpellingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(kat());
    writefile(s_.dir() + "/t.tsv", u8(u8"Polska\tPolska\tsubst:sg:nom:f\n"
                                      u8"polska\tpolski\tadj:sg:nom:f:pos\n"
                                      u8"Kraków\tKraków\tsubst:sg:nom:m3\n"
                                      u8"Müller\tMüller\tsubst:sg:nom:m1\n"
                                      u8"e-mail\te-mail\tsubst:sg:nom:m3\n"
                                      u8"np\tna przykład\tbrev:pun\n"));
    const pid_t pid = fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      execl(KEP99_IMPORT_BINARY, KEP99_IMPORT_BINARY, (s_.dir() + "/t.tsv").c_str(), kat().c_str(), nullptr);
      _exit(121);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    ASSERT_TRUE(fs::exists(kat() + "pisownia.kep"));
  }

  std::string kat() const { return s_.dir() + "/baza/"; }
  Wynik filtr(const std::vector<std::string>& opcje) {
    return run(s_.dir(), opcje, {"KEP=" + kat()}, u8(u8"Polska, KRAKÓW i e-mail;\nemail Müller np.\n"));
  }

  Scratch s_;
};

TEST_F(SpellingTest, TokensGetTheLexiconsReadingsOfTheirSpelling) {
  const Wynik w = filtr({"-t"});
  EXPECT_EQ(w.out, u8(u8"Polska\tPolska\tsubst:sg:nom:f\tsubst0\t\t+\t1\t0\t6\n"
                      u8",\t,\tinterp\t\t\t\t1\t6\t7\n"
                      u8"KRAKÓW\tKraków\tsubst:sg:nom:m3\tsubst\t\t+\t1\t8\t14\n"
                      u8"i\ti\tign\t\t\t\t1\t15\t16\n"
                      u8"e-mail\te-mail\tsubst:sg:nom:m3\tsubst\t\t+\t1\t17\t23\n"
                      u8";\t;\tinterp\t\t\t\t1\t23\t24\n"
                      u8"\n"
                      u8"email\temail\tign\t\t\t\t2\t0\t5\n"
                      u8"Müller\tMüller\tsubst:sg:nom:m1\tsubst0\t\t+\t2\t6\t12\n"
                      u8"np\tna przykład\tbrev:pun\tbrev\t\t+\t2\t13\t15\n"
                      u8".\t.\tinterp\t\t\t\t2\t15\t16\n"
                      u8"\n"));
  EXPECT_EQ(w.err, "");
  EXPECT_EQ(w.status, 0);

  // Every spelling, in JSON: the adjective of "polska" too.
  const Wynik j = filtr({"-t", "--json", "--case=ignore"});
  EXPECT_EQ(j.out.substr(0, j.out.find('\n') + 1),
            "{\"word\":\"Polska\",\"interpretations\":["
            "{\"lemma\":\"polski\",\"tag\":\"adj:sg:nom:f:pos\",\"code\":\"adj\",\"split\":\"\",\"mark\":\"+\"},"
            "{\"lemma\":\"Polska\",\"tag\":\"subst:sg:nom:f\",\"code\":\"subst0\",\"split\":\"\",\"mark\":\"+\"}],"
            "\"line\":1,\"start\":0,\"end\":6}\n");
  EXPECT_EQ(j.status, 0);

  const Wynik zla = filtr({"-t", "--case", "upper"});
  EXPECT_EQ(zla.status, 255);
  EXPECT_NE(zla.err.find("--case upper"), std::string::npos) << zla.err;
}

TEST_F(SpellingTest, ADamagedTableIsNotUsedAndSaysSo) {
  fs::rename(kat() + "pisownia.kep", s_.dir() + "/pisownia.kep");
  const Wynik bez = filtr({"-t"});
  EXPECT_EQ(bez.err, "");
  EXPECT_EQ(bez.status, 0);
  // In lower case, as the base itself reads: no noun "Polska", lemmas in
  // lower case, the foreign word unknown.
  EXPECT_EQ(bez.out.substr(0, bez.out.find('\n') + 1), "Polska\tpolski\tadj:sg:nom:f:pos\tadj\t\t+\t1\t0\t6\n");
  EXPECT_NE(bez.out.find(u8(u8"Müller\tMüller\tign\t")), std::string::npos) << bez.out;

  // Cut short: the table is not used, and the filter says so once (in
  // ISO-8859-2, as the program speaks off a UTF-8 terminal).
  const std::string t = readfile(s_.dir() + "/pisownia.kep");
  writefile(kat() + "pisownia.kep", t.substr(0, t.size() - 1));
  const Wynik uciety = filtr({"-t"});
  EXPECT_EQ(uciety.out, bez.out);
  EXPECT_EQ(uciety.err, "kep99: " + kat() +
                            "pisownia.kep nie jest ca\xB3\xB1 tablic\xB1 pisowni: odczyty bez wielko\xB6"
                            "ci liter leksykonu\n");
  EXPECT_EQ(uciety.status, 0);
}

}  // namespace
}  // namespace kep::test
