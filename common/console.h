// The console of kep99: every byte the program writes to the screen and
// every line it reads from the keyboard passes through here, so that a test
// can capture the one and script the other. Also the seam between the
// terminating-signal handlers and the main flow: a handler only records the
// signal; the main flow ends the program at its next safe point.
#pragma once

#include <csignal>
#include <cstdio>

namespace kep {

extern std::FILE* ekran;       // console output; standard output unless a test redirects it
extern std::FILE* klawiatura;  // console input; standard input unless a test redirects it
extern volatile std::sig_atomic_t sygnal;  // terminating signal caught and not yet acted on, 0 if none

// Formatted writing to the console.
void pisz(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void piszznak(int c);

// Reads one piece of a keyboard line into buf (size bytes): at most size - 1
// characters, up to and including a newline, as fgets does. Pending console
// output is written out first. Returns 1 when something was read, 0 at the
// end of input. A terminating signal that arrives while waiting ends the
// program (sprawdzsygnal).
int czytaj(char* buf, int size);

// Reads one keyboard character; EOF at the end of input.
int czytajznak();

// Safe point: when a terminating signal was caught, writes "\nOK.\n" and ends
// the process with status -1; normal exit processing writes out the buffered
// output of every open stream.
void sprawdzsygnal();

}  // namespace kep
