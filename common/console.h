// The console of kep99: every byte the program writes to the screen and
// every line it reads from the keyboard passes through here, so that a test
// can capture the one and script the other. Also the seam between the
// terminating-signal handlers and the main flow: a handler only records the
// signal; the main flow acts on it at its next safe point.
//
// Ending the program. Nothing ends the process from deep inside: whatever
// decides that the program ends (a safe point that finds a terminating
// signal, a batch run that cannot do its work) sets koniecpracy, and every
// loop (the menus, the word loop of the file analysis) returns at once when
// it finds it set, without doing any further work, up to kep99(), the one
// place that ends the program: it closes what is open, writes "\nOK.\n"
// after a signal, and returns the status -1. From the moment koniecpracy is
// set the console takes no more output, so that the way back up writes
// nothing that ending the process at once would not have written.
//
// The program's text is ISO-8859-2. On a UTF-8 console (konsolautf8) this
// seam converts it: what is written goes out as UTF-8, and what is typed is
// read as UTF-8 and handed on in ISO-8859-2, one byte per character, so a
// typed "ą" (two bytes) takes one place of a menu buffer. A character that
// ISO-8859-2 lacks, or bytes that are not UTF-8, are read as '?'.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>

namespace kep {

extern std::FILE* ekran;       // console output; standard output unless a test redirects it
extern std::FILE* klawiatura;  // console input; standard input unless a test redirects it
extern volatile std::sig_atomic_t sygnal;  // the terminating signal caught, 0 if none
extern int koniecpracy;  // 1 once the program is ending (status -1); 0 while it runs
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
// Formatted writing to standard error through the console's conversion,
// after what the console has written so far: the program's own lines
// "kep99: ..." beside its messages.
void naboku(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The status line: one line on standard error, when that is a terminal,
// that a long run keeps up to date with its progress. It stands after what
// is on the terminal's current line and is taken away before anything else
// goes to that terminal (through the console, or through przedzapisem and
// pozapisie), so that the screen reads as it would without it; and it is
// never written anywhere but to a terminal.
//
// Readies the line (nothing is shown yet): true when standard error is a
// terminal, false (the line stays off) when it is not.
bool wlaczstan();
// Shows tekst (ASCII, no control characters) as the line, in place of what
// it showed; shows nothing when it does not fit in what is left of the
// terminal's line.
void pokazstan(const char* tekst);
// Takes the line away and leaves it off.
void wylaczstan();
// Takes the line away from a signal handler that ends the process: only
// writes to standard error (async-signal-safe) the bytes that the line
// shown now prepared for it.
void zdejmijstanwsygnale();
// Before and after bytes other than the console's go to descriptor fd (the
// filter's output on standard output): the line is taken away when fd
// writes to its terminal, and the place on the terminal's line follows
// what was written (s, n bytes, UTF-8 when utf8, else one byte a
// character).
void przedzapisem(int fd);
void pozapisie(int fd, const char* s, std::size_t n, bool utf8);

// Reads one piece of a keyboard line into buf (size bytes): at most size - 1
// characters, up to and including a newline, as fgets does. Pending console
// output is written out first. Returns 1 when something was read, 0 at the
// end of input. A terminating signal that arrives while waiting is acted on
// (sprawdzsygnal), and the read returns 0 as at the end of input.
int czytaj(char* buf, int size);

// Reads one keyboard character; EOF at the end of input or after a
// terminating signal. A byte pushed back onto klawiatura with ungetc must
// be ASCII (it is read again as UTF-8).
int czytajznak();

// Safe point: when a terminating signal was caught, sets koniecpracy; 1 when
// the program is ending (for a signal now or for any reason before), else 0.
int sprawdzsygnal();
// Sets koniecpracy: the program ends with status -1 as soon as its loops
// have returned.
void zakoncz();

}  // namespace kep
