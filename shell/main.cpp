// kep99: a console morphological analyser for Polish.
#include <cstdio>
#include <cstdlib>

#include "shell/startup.h"

int main(int argc, char** argv) {
  int status = kep::kep99(argc, argv);
  std::exit(status);
}
