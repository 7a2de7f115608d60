// Runs the real kep99 binary in a directory, with arguments, environment
// and standard input, optionally sending it a signal, and collects its
// standard output, standard error and exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kep::test {

struct Wynik {
  std::string out;
  std::string err;  // standard error
  int status = -1000;  // exit status, or 1000 + the signal that ended it
};

// Called with the standard output read so far each time more of it has
// arrived, until it returns true: a test acts on what the program said
// while it still runs (it waits, say, for a lock the test holds).
using Gdy = std::function<bool(const std::string& out)>;

// env: NAME=VALUE entries; KEP is unset unless given. sig: sent sigms
// milliseconds after the input was written (0: none); standard input is
// closed after that.
Wynik run(const std::string& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& input, int sig = 0, int sigms = 0, const Gdy& gdy = {});

}  // namespace kep::test
