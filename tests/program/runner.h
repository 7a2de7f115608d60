// Runs the real kep99 binary in a directory, with arguments, environment
// and standard input, optionally sending it a signal, and collects its
// standard output, standard error and exit status.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kep::test {

struct Wynik {
  std::string out;
  std::string err;  // standard error
  int status = -1000;  // exit status, or 1000 + the signal that ended it
};

// Called while the program runs, with its process and the standard output
// read so far, each time more of it has arrived and at least every few
// milliseconds, until it returns true: a test acts on what the program has
// said or done (gives up a lock it holds, sends a signal) instead of
// guessing how long that takes.
using Gdy = std::function<bool(pid_t pid, const std::string& out)>;

// env: NAME=VALUE entries; KEP is unset unless given. sig: sent sigms
// milliseconds after the input was written (0: none); standard input is
// closed after that.
Wynik run(const std::string& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& input, int sig = 0, int sigms = 0, const Gdy& gdy = {});

}  // namespace kep::test
