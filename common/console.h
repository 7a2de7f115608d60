// The console of kep99: every byte the program writes to the screen and
// every line it reads from the keyboard passes through here, so that a test
// can capture the one and script the other. Also the seam between the
// terminating-signal handlers and the main flow: a handler only records the
// signal; the main flow ends the program at its next safe point.
//
// The program's text is ISO-8859-2. On a UTF-8 console (konsolautf8) this
// seam converts it: what is written goes out as UTF-8, and what is typed is
// read as UTF-8 and handed on in ISO-8859-2, one byte per character, so a
// typed "ą" (two bytes) takes one place of a menu buffer. A character that
// ISO-8859-2 lacks, or bytes that are not UTF-8, are read as '?'.
#pragma once

#include <csignal>
#include <cstdio>

namespace kep {

extern std::FILE* ekran;       // console output; standard output unless a test redirects it
extern std::FILE* klawiatura;  // console input; standard input unless a test redirects it
extern volatile std::sig_atomic_t sygnal;  // terminating signal caught and not yet acted on, 0 if none
extern bool konsolautf8;       // the console speaks UTF-8; false: ISO-8859-2 bytes as they stand

// Decides konsolautf8 once at start-up, for both directions: KEP_CONSOLE set
// to "utf-8" or "iso-8859-2" (in any case) chooses, even for a console that
// is a pipe; otherwise (unset or another value) the console speaks UTF-8
// when standard output is a terminal and the character set of the user's
// locale (LC_ALL, LC_CTYPE, LANG) is UTF-8. The program's own locale stays
// "C". Only the console is converted: files stay ISO-8859-2.
void ustawkonsole();

// Formatted writing to the console.
void pisz(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void piszznak(int c);

// Reads one piece of a keyboard line into buf (size bytes): at most size - 1
// characters, up to and including a newline, as fgets does. Pending console
// output is written out first. Returns 1 when something was read, 0 at the
// end of input. A terminating signal that arrives while waiting ends the
// program (sprawdzsygnal).
int czytaj(char* buf, int size);

// Reads one keyboard character; EOF at the end of input. A byte pushed back
// onto klawiatura with ungetc must be ASCII (it is read again as UTF-8).
int czytajznak();

// Safe point: when a terminating signal was caught, writes "\nOK.\n" and ends
// the process with status -1; normal exit processing writes out the buffered
// output of every open stream.
void sprawdzsygnal();

}  // namespace kep
