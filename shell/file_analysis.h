// The file analysis (analyser command "f", and the work of a batch run):
// every word of a text into the results file "wyniki.kep" with its block,
// unrecognised words into "brak$$$.kep", progress dots, counts and timing.
//
// Analysis block of a word with interpretations:
//   %\n{   then per accepted entry "{%s(%s) < %s(%s::%s)%c }%c%s"
//   (split, gram, lemma, desc, extra, mark, separator, tail; the separator
//   is "%" and a newline except after the last collected entry, where it is
//   a blank and nothing), then "}%\n". Empty block: "%\n{ }%\n".
#pragma once

#include <sys/times.h>

namespace kep {

constexpr int kNazwa = 20;       // a typed text name: at most 19 characters
constexpr int kNazwaWsad = 4096;  // a text named on the command line: at most 4095

extern char filename[kNazwaWsad];  // name of the text file
extern long ileform;       // words counted
extern long ilewlasnych;   // words skipped by their note
extern long ilezlych;      // words without interpretations
extern struct tms buf1, buf2;  // process times at the start and the end
extern long lrzecz1, lrzecz2;  // elapsed-time readings at the start and the end

long czasstart();
void czasstop(const char* tytul);
// The command "f". Returns 1 when the text was analysed; 0 when it was not,
// after a message (interactive: back to the prompt); -1 when the program is
// to end (koniecpracy set): a batch run that failed (no text, results that
// cannot be written) or a terminating signal.
int analizapliku();

}  // namespace kep
