// Reads a UTF-8 text on standard input and writes one JSON object per token
// (JSON Lines), as "kep99 -t --json" does, through the kep99 library.
//
//   analyse [BASE_DIR] [-s] [-p] [--markup] < text.txt
//
// The base directory is the first argument, else $KEP, else "BAZA/"; -s
// cuts clitics and personal endings off first, -p adds the readings that
// the dictionary does not confirm, --markup reads '%' comments and "[...]"
// notes.
//
// Build it against an installed kep99 with CMake (examples/CMakeLists.txt,
// find_package(kep99)) or with pkg-config:
//
//   c++ -std=c++17 analyse.cpp $(pkg-config --cflags --libs kep99) -o analyse
#include <kep99/kep99.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the
// rest (UTF-8) as it is.
void json(std::string& out, const std::string& s) {
  out += '"';
  for (char z : s) {
    const unsigned char c = static_cast<unsigned char>(z);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04X", c);
          out += esc;
        } else {
          out += z;
        }
    }
  }
  out += '"';
}

}  // namespace

int main(int argc, char** argv) {
  kep99::Options options;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-s") == 0)
      options.special_endings = true;
    else if (std::strcmp(argv[i], "-p") == 0)
      options.proposals = true;
    else if (std::strcmp(argv[i], "--markup") == 0)
      options.markup = true;
    else
      dir = argv[i];
  }
  if (dir.empty()) dir = std::getenv("KEP") != nullptr ? std::getenv("KEP") : "BAZA/";

  std::unique_ptr<kep99::Engine> engine;
  const kep99::Status status = kep99::Engine::open(dir, engine);
  if (!status) {
    std::cerr << "analyse: " << dir << ": " << status.message() << '\n';
    return 1;
  }
  std::ios::sync_with_stdio(false);
  std::string line, out;
  // Line by line, so that a text that arrives through a pipe is answered as
  // it comes; each line is analysed on its own either way, so the line
  // numbers are counted here.
  for (std::size_t number = 1; std::getline(std::cin, line); ++number) {
    if (!std::cin.eof()) line += '\n';
    out.clear();
    for (const kep99::Token& t : engine->analyse(line, options)) {
      out += "{\"word\":";
      json(out, t.word);
      if (t.skip != 0) {
        out += ",\"skip\":";
        json(out, std::string(1, t.skip));
      }
      if (!t.clitic.empty()) {
        out += ",\"clitic\":";
        json(out, t.clitic);
      }
      out += ",\"interpretations\":[";
      for (std::size_t i = 0; i < t.readings.size(); ++i) {
        const kep99::Reading& r = t.readings[i];
        out += i == 0 ? "{\"lemma\":" : ",{\"lemma\":";
        json(out, r.lemma);
        out += ",\"tag\":";
        json(out, r.tag);
        out += ",\"code\":";
        json(out, r.code);
        out += ",\"split\":";
        json(out, r.split);
        out += ",\"mark\":";
        json(out, r.mark != 0 ? std::string(1, r.mark) : std::string());
        out += '}';
      }
      out += "],\"line\":" + std::to_string(number) + ",\"start\":" + std::to_string(t.begin) +
             ",\"end\":" + std::to_string(t.end) + "}\n";
    }
    std::cout << out << std::flush;
  }
  return 0;
}
