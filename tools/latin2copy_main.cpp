// kep_latin2copy SOURCE COPY: writes the ISO-8859-2 copy of a C++ source
// (latin2copy.h) behind a "#line 1" directive that names the source. The
// copy is written beside its place and renamed onto it, so that a build
// never sees half of it. Exit status 0, or 1 with a message on stderr.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/latin2copy.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kep_latin2copy SOURCE COPY\n");
    return 1;
  }
  const std::string zrodlo = argv[1], kopia = argv[2];
  std::ifstream in(zrodlo, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", zrodlo.c_str());
    return 1;
  }
  std::ostringstream tekst;
  tekst << in.rdbuf();
  std::string out, blad;
  if (!kep::narzedzia::latin2kopia(tekst.str(), out, blad)) {
    std::fprintf(stderr, "%s:%s\n", zrodlo.c_str(), blad.c_str());
    return 1;
  }
  std::string nazwa;
  for (char c : zrodlo) {
    if (c == '\\' || c == '"') nazwa += '\\';
    nazwa += c;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(kopia).parent_path(), ec);
  const std::string tymczasowa = kopia + ".tmp";
  {
    std::ofstream f(tymczasowa, std::ios::binary | std::ios::trunc);
    f << "#line 1 \"" << nazwa << "\"\n" << out;
    if (!f.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", tymczasowa.c_str());
      return 1;
    }
  }
  std::filesystem::rename(tymczasowa, kopia, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot write\n", kopia.c_str());
    return 1;
  }
  return 0;
}
