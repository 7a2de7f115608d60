// kep99: a console morphological analyser for Polish.
#include "shell/startup.h"

int main(int argc, char** argv) { return kep::uruchom(argc, argv); }
