// The bundled sample: the base and its dictionary built from
// data/sample/baza.x by the program's own base menu, and the batch analysis
// of data/sample/tekst.kep, compared with the checked-in results.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kep::test
