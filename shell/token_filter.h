// The token filter (kep99 -t): a text in, one line per interpretation out,
// for pipelines. It writes no file, takes no lock and never changes the
// dictionary; standard output holds only its data and every message goes to
// standard error.
//
// Each line of the text is read on its own, by the word reader's syntax: a
// note or a comment ends with its line at the latest. What a line gives
// depends only on that line, so the output of a text cut at line ends is the
// concatenation of the outputs of its pieces. A line longer than
// kWierszMax bytes is read as several lines (analysis/tokens.h).
//
// Output, tab-separated, one line per interpretation:
//   WORD  HEADWORD  TAG  CODE  SPLIT  MARK
// WORD is the word as written in the text (from its first letter to its
// last, capitals and inner characters kept); TAG the grammatical
// characteristic, through the legend of the base directory ("g" lines of
// legenda.txt) when it has one; MARK "+" or "-". A word without
// interpretations gives one line with an empty headword and the tag "ign";
// a word whose note marks it as not to be analysed (a note beginning with
// "/", "=", "+" or "$") one line with an empty headword and that character
// in brackets as its tag ("[=]"). An empty line follows each line of the
// text that held words. A tab, line end or backslash inside a field is
// written "\t", "\n", "\r", "\\", every other byte below 0x20 and 0x7F
// "\xHH" (two capital hex digits): no field holds a control byte.
//
// With --json: one object per word (JSON Lines), no empty lines:
//   {"word":"Kota","interpretations":[{"lemma":"kot","tag":"D.lp",
//    "code":"m1","split":"","mark":"+"}]}
// with "skip":"=" after "word" for a word not analysed by its note.
//
// Encoding (-e): UTF-8 in and out (the default), or ISO-8859-2 in and out
// (JSON then writes every character beyond ASCII as \uXXXX). A character of
// a UTF-8 text that ISO-8859-2 cannot hold, and a malformed UTF-8 sequence,
// is reported on standard error with its line number (not with -q); the
// word reader takes it for a character that is no letter (as it takes "Ü"),
// and the word as written keeps it (a malformed sequence as U+FFFD).
//
// On a terminal, standard error shows the run's progress (shell/progress.h)
// unless -q turns it off.
#pragma once

namespace kep {

// The whole run of "kep99 -t ..."; argv[1] is "-t". Returns 0, or -1 (after
// a message on standard error) for a command line it cannot read, a text
// that is missing, a base that cannot be opened, output that cannot be
// written.
int filtr(int argc, char** argv);

}  // namespace kep
