// Guarded mappings: a file cut under its mapping reads as zeros where it was
// cut, and is counted, instead of killing the reader with SIGBUS; a SIGBUS
// that is no fault of a guarded mapping still ends the process.
#include "common/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "analysis/engine.h"
#include "shell/state.h"
#include "shell/base_menu.h"
#include "shell/session.h"
#include "tests/support/scratch.h"

namespace kep::test {
namespace {

TEST(MapaTest, FileCutUnderItsMappingReadsAsZeros) {
  Scratch s;
  const std::string p = s.path("plik");
  writefile(p, std::string(3 * 4096, 'x'));
  const int fd = open(p.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  Mapa m;
  ASSERT_TRUE(m.mapuj(fd, 16, 1000000));
  close(fd);
  ASSERT_EQ(m.rekordy(), 3u * 4096 / 16);
  EXPECT_EQ(m.dane()[2 * 4096], 'x');
  const long przed = uciete();
  ASSERT_EQ(truncate(p.c_str(), 4096 + 10), 0);  // as a copy over the file begins
  long suma = 0;
  for (std::size_t i = 0; i < 3 * 4096; ++i) suma += m.dane()[i];
  // The first page and the part of the second that the file still holds
  // read as they are; the rest of the second page and the third, as zeros.
  EXPECT_EQ(suma, 'x' * (4096 + 10));
  EXPECT_EQ(uciete() - przed, 1);
  m.zamknij();
  // A SIGBUS of no guarded mapping ends the process as before: by the
  // signal, or through the handler that was there first (a sanitizer's).
  EXPECT_DEATH(raise(SIGBUS), "");
}

// The record file cut to nothing while the base is open for analysis: the
// analysis goes on, finds nothing more, and the cut is counted.
TEST(MapaTest, RecordFileCutUnderAnOpenBase) {
  Scratch s;
  std::string zrodlo;
  for (int i = 0; i < 400; ++i) zrodlo += ";-a" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i) + ";m1 D.lp;-;kota/\n";
  writefile(gdzieitok, zrodlo + ";-a;m1 D.lp;-;kota/\n");
  {
    Capture out;
    Sesja sesja;
    budujbaze(sesja);
  }
  std::unique_ptr<Silnik> silnik;
  ASSERT_TRUE(Silnik::otworz(katbaza, silnik).ok());
  const long przed = uciete();
  ASSERT_EQ(truncate(gdziebaza, 0), 0);
  Analiza a = silnik->analiza(false, true);
  analizujslowo(a, "kota");
  EXPECT_GT(uciete(), przed);
  EXPECT_EQ(a.ilewyn, 0);
}

}  // namespace
}  // namespace kep::test
