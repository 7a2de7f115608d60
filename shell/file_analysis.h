// The file analysis (analyser command "f", and the work of a batch run):
// every word of a text into the results file "wyniki.kep" with its block,
// unrecognised words into "brak$$$.kep", progress dots, counts and timing.
// A batch run also reads and writes UTF-8 with -e utf-8
// (shell/batch_encoding.h), says on standard error when a text read as
// ISO-8859-2 looks like UTF-8 and where a note that the end of the text cut
// short opened, and shows its progress on a terminal (shell/progress.h);
// -q keeps all but the note to itself.
//
// Analysis block of a word with interpretations:
//   %\n{   then per accepted entry "{%s(%s) < %s(%s::%s)%c }%c%s"
//   (split, gram, lemma, desc, extra, mark, separator, tail; the separator
//   is "%" and a newline except after the last collected entry, where it is
//   a blank and nothing), then "}%\n". Empty block: "%\n{ }%\n".
#pragma once

namespace kep {

struct Sesja;

constexpr int kNazwa = 20;       // a typed text name: at most 19 characters
constexpr int kNazwaWsad = 4096;  // a text named on the command line: at most 4095

// The session's time readings: czasstart takes the first, czasstop the
// second and writes the times between them under tytul.
long czasstart(Sesja& s);
void czasstop(Sesja& s, const char* tytul);
// The command "f", with its name, counts and times in the session. Returns
// 1 when the text was analysed; 0 when it was not, after a message
// (interactive: back to the prompt); -1 when the program is to end
// (koniecpracy set): a batch run that failed (no text, results that cannot
// be written) or a terminating signal.
int analizapliku(Sesja& s);

}  // namespace kep
