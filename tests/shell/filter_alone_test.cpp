// The token filter linked with the engine alone, run in this process over
// the sample base, gives byte for byte what the kep99 program's -t gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/console.h"
#include "shell/state.h"
#include "common/text.h"
#include "shell/token_filter.h"

namespace fs = std::filesystem;

namespace kep {
namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up only in the
// comparisons.
std::string czytaj(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(FilterAloneTest, GivesTheProgramsBytes) {
  const fs::path dir = fs::temp_directory_path() / ("kep99-filter-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "BAZA");
  fs::copy(KEP99_SAMPLE "/baza.x", dir / "BAZA");
  fs::copy(KEP99_SAMPLE "/slow98.kep", dir / "BAZA");
  fs::copy(KEP99_SAMPLE "/tekst.kep", dir);
  const std::string cd = "cd '" + dir.string() + "' && KEP=BAZA/ '" KEP99_BINARY "'";
  ASSERT_EQ(std::system((cd + " > /dev/null 2>&1 <<'EOF'\nb\nd\n/\n/\nEOF").c_str()), 0);
  ASSERT_EQ(std::system((cd + " -t -e iso-8859-2 -s -p tekst.kep > want 2>/dev/null").c_str()), 0);

  // The slash must be there: file names are joined to this prefix as it stands.
  strcopy((dir / "BAZA/").c_str(), katbaza);
  const std::string tekst = (dir / "tekst.kep").string(), wynik = (dir / "got").string();
  const char* argv[] = {"kep99", "-t", "-e", "iso-8859-2", "-s", "-p", tekst.c_str(), nullptr};
  // Bytes still buffered here would otherwise be written into "got" after the switch.
  std::fflush(stdout);
  const int dawne = dup(1);
  const int fd = open(wynik.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  dup2(fd, 1);
  close(fd);
  // Whatever is printed through ekran goes to stderr meanwhile, so it cannot mix with the compared
  // bytes.
  std::FILE* dawnyekran = ekran;
  ekran = stderr;
  const int r = filtr(7, const_cast<char**>(argv));
  // Flushed while descriptor 1 is still "got"; after the dup2 below the buffered tail would go to
  // the old output.
  std::fflush(stdout);
  dup2(dawne, 1);
  close(dawne);
  ekran = dawnyekran;
  EXPECT_EQ(r, 0);
  const std::string want = czytaj(dir / "want");
  EXPECT_NE(want.find("deszcz\tdeszcz\tM.lp\tm3u\t\t+\t6\t39\t45\n"), std::string::npos);
  EXPECT_EQ(czytaj(dir / "got"), want);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kep
