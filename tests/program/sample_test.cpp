// The bundled sample: the base and its dictionary built from
// data/sample/baza.x by the program's own base menu, and the batch analysis
// of data/sample/tekst.kep, compared with the checked-in results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/program/runner.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

std::string sample(const std::string& name) { return readfile(std::string(KEP99_SAMPLE) + "/" + name); }

TEST(SampleTest, BuildAndBatchAnalysisGiveTheCheckedInFiles) {
  Scratch scratch;
  const std::string dir = scratch.dir();
  writefile(dir + "/baza.x", sample("baza.x"));
  writefile(dir + "/tekst.kep", sample("tekst.kep"));
  const std::vector<std::string> env = {"KEP=" + dir + "/"};
  Wynik build = run(dir, {}, env, "b\nb\nd\n/\n/\n");
  ASSERT_EQ(build.status, 0);
  // A clean build: no special, malformed or misplaced line.
  EXPECT_EQ(build.out.find("\nWiersz "), std::string::npos);
  EXPECT_EQ(build.out.find("\nUsterka"), std::string::npos);
  EXPECT_EQ(readfile(dir + "/slow98.kep"), sample("slow98.kep"));

  Wynik batch = run(dir, {"-b", "tekst.kep"}, env, "");
  ASSERT_EQ(batch.status, 0);
  EXPECT_NE(batch.out.find("\nZanalizowano 852 form.\n\nPominieto im. wl. i skrot. 38.\n\nNie rozpoznano 21 form.\n"),
            std::string::npos)
      << batch.out;
  EXPECT_EQ(readfile(dir + "/wyniki.kep"), sample("expected/wyniki.kep"));
  EXPECT_EQ(readfile(dir + "/brak$$$.kep"), sample("expected/brak$$$.kep"));
}

// Runs kep99 with args in dir, KEP=BAZA/, with the standard streams in
// zamkniete closed (0 to 2) and the others on files of dir; the standard
// output's file and the status.
std::pair<std::string, int> zamknietymi(const std::string& dir, std::vector<std::string> args,
                                        std::initializer_list<int> zamkniete) {
  const std::string out = dir + "/.out";
  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open("/dev/null", O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open("/dev/null", O_WRONLY);
    if (i < 0 || o < 0 || e < 0 || dup2(i, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0)
      _exit(120);
    for (int fd : zamkniete) close(fd);
    for (int fd : {i, o, e}) close(fd);
    setenv("KEP", "BAZA/", 1);
    std::vector<char*> argv = {const_cast<char*>(KEP99_BINARY)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KEP99_BINARY, argv.data());
    _exit(121);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return {readfile(out), WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st)};
}

// A standard stream closed by the caller is not taken by a file the
// program opens: the filter does not read a base file as its text, and the
// base files and results are never written through a closed descriptor.
TEST(SampleTest, ClosedStandardStreamsReadAsEmptyAndTakeNoFile) {
  Scratch scratch;
  const std::string dir = scratch.dir();
  std::filesystem::create_directories(dir + "/BAZA");
  writefile(dir + "/BAZA/baza.x", sample("baza.x"));
  writefile(dir + "/BAZA/slow98.kep", sample("slow98.kep"));
  writefile(dir + "/tekst.txt", "Rano padał deszcz\n");
  ASSERT_EQ(run(dir, {}, {"KEP=BAZA/"}, "b\nd\n/\n/\n").status, 0);
  const std::string baza = readfile(dir + "/BAZA/baza.kep"), slownik = readfile(dir + "/BAZA/slow98.kep");
  const Wynik zwykly = run(dir, {"-t", "-e", "iso-8859-2", "tekst.txt"}, {"KEP=BAZA/"}, "");
  ASSERT_EQ(zwykly.status, 0) << zwykly.err;
  ASSERT_NE(zwykly.out.find("deszcz\tdeszcz\t"), std::string::npos);
  // Standard input closed: the filter over standard input reads nothing;
  // over a file, the file. Standard error closed as well.
  for (auto zamkniete : {std::initializer_list<int>{0}, std::initializer_list<int>{0, 2}}) {
    EXPECT_EQ(zamknietymi(dir, {"-t"}, zamkniete), (std::pair<std::string, int>{"", 0}));
    EXPECT_EQ(zamknietymi(dir, {"-t", "-e", "iso-8859-2", "tekst.txt"}, zamkniete),
              (std::pair<std::string, int>{zwykly.out, 0}));
  }
  // A batch run with standard input and error closed analyses its text.
  EXPECT_EQ(zamknietymi(dir, {"-b", "tekst.txt"}, {0, 2}).second, 0);
  EXPECT_NE(readfile(dir + "/wyniki.kep").find("deszcz"), std::string::npos);
  EXPECT_EQ(readfile(dir + "/BAZA/baza.kep"), baza);
  EXPECT_EQ(readfile(dir + "/BAZA/slow98.kep"), slownik);
}

}  // namespace
}  // namespace kep::test
