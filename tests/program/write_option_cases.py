#!/usr/bin/env python3
# Lays out the whole-program cases of the command-line options under
# cases/: the batch run's -s, -p and -j, and the token filter -t with its
# formats, encodings and failures. The expected bytes are written here by
# hand; run this after editing a row and commit the folders with it. This
# script owns the folders whose names begin with "options" and touches no
# other.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import *  # noqa: F401,F403


OPEN = "Liczba hasel = 2\n"
BAD = "\n Nie rozumiem parametrów !"


def u8(s):
    return s.encode("utf-8")


def batch(c):
    text = "kotaby psa\n"
    c("options1-1-batch-special-endings", OPEN + counts(2, 0, 0), cmd="-b\n-s\n",
      before=dict(BASE, **{"dane.kep": text}),
      after=dict(BASE, **{"dane.kep": text, "wyniki.kep": "kotaby %\n{{*by(D.lp) < kot(m1::)+ } }%\n"
                                                           "psa\n%\n{{(D.lp) < pies(m1::)+ } }%\n",
                          "brak$$$.kep": ""}))
    # "ps" is no headword of the dictionary: a proposal, with its "-" on the
    # screen; "kotaby" without special endings is read whole.
    c("options1-2-batch-proposals", OPEN + "--" + counts(2, 0, 0), cmd="-b\nmoj.txt\n-p\n",
      before=dict(BASE, **{"moj.txt": text}),
      after=dict(BASE, **{"moj.txt": text, "wyniki.kep": "kotaby %\n{{(M.lm) < kotab(m1::)- } }%\n"
                                                         "psa\n%\n{{(D.lp) < pies(m1::)+ }%\n{(D.lp) < ps(m1::)- } }%\n",
                          "brak$$$.kep": ""}))
    # A word met again writes its marks again, on one thread and on two.
    psy = "psa psa\npsa\n"
    block = "%\n{{(D.lp) < pies(m1::)+ }%\n{(D.lp) < ps(m1::)- } }%\n"
    for n, args in ((7, "-b\n-p\n"), (8, "-b\n-p\n-j\n2\n")):
        c("options1-%d-batch-proposals-of-a-repeated-word" % n, OPEN + "---" + counts(3, 0, 0), cmd=args,
          before=dict(BASE, **{"dane.kep": psy}),
          after=dict(BASE, **{"dane.kep": psy, "wyniki.kep": "psa " + block + "psa\n" + block + "psa\n" + block,
                              "brak$$$.kep": ""}))
    # On two threads: the bytes of the run on one (write_cases.py, shell3-1.1).
    c("options1-3-batch-on-two-threads", OPEN + counts(6, 1, 2), cmd="-b\n-j\n2\n",
      before=dict(BASE, **{"dane.kep": TEXT}),
      after=dict(BASE, **{"dane.kep": TEXT, "wyniki.kep": TEXT_RESULTS, "brak$$$.kep": "i\nwidzę\n"}))
    # A line with the new options that does not read as one: no batch run.
    for n, args in ((4, "-b\n-j\n0\n"), (5, "-b\n-s\nraz\ndwa\n"), (6, "-b\n--json\n")):
        c("options1-%d-batch-options-not-understood" % n, BAD, cmd=args, status="255\n", stdin="/\n", before=BASE,
          after=BASE)


def row(word, lemma, tag, line, start, end, code="", split="", mark=""):
    """A line of the filter's TSV: the token, one reading, its place."""
    return "\t".join([word, lemma, tag, code, split, mark, str(line), str(start), str(end)]) + "\n"


def sign(ch, line, start):
    return row(ch, ch, "interp", line, start, start + len(ch))


def ign(word, line, start):
    return row(word, word, "ign", line, start, start + len(word))


def kot(word, tag, line, start):
    return row(word, "kot", tag, line, start, start + len(word), "m1", "", "+")


def filter_(c):
    # Tokens: words, signs, unknown words with themselves as lemma; '%' and
    # '[' are text; each token's line and characters (code points) in it.
    text = ("Kota i psa[=] widzę.%komentarz\n"
            "kotka KOTY\n"
            "\n"
            "% a comment alone\n"
            "„Kota” ko\tta,\r\n").encode("utf-8") + b"ko\xffta [+]\n" + u8("psa[= a note cut by its line\nkota]")
    psa = lambda line, start: row("psa", "pies", "D.lp", line, start, start + 3, "m1", "", "+")
    out = (kot("Kota", "D.lp", 1, 0) + ign("i", 1, 5) + psa(1, 7) + sign("[", 1, 10) + sign("=", 1, 11) +
           sign("]", 1, 12) + ign("widzę", 1, 14) + sign(".", 1, 19) + sign("%", 1, 20) + ign("komentarz", 1, 21) +
           "\n" +
           kot("kotka", "D.lp", 2, 0) + kot("KOTY", "M.lm", 2, 6) + "\n" +
           sign("%", 4, 0) + ign("a", 4, 2) + ign("comment", 4, 4) + ign("alone", 4, 12) + "\n" +
           sign("„", 5, 0) + kot("Kota", "D.lp", 5, 1) + sign("”", 5, 5) + ign("ko", 5, 7) + ign("ta", 5, 10) +
           sign(",", 5, 12) + "\n" +
           ign("ko", 6, 0) + sign("\ufffd", 6, 2) + ign("ta", 6, 3) + sign("[", 6, 6) + sign("+", 6, 7) +
           sign("]", 6, 8) + "\n" +
           psa(7, 0) + sign("[", 7, 3) + sign("=", 7, 4) + ign("a", 7, 6) + ign("note", 7, 8) + ign("cut", 7, 13) +
           ign("by", 7, 17) + ign("its", 7, 20) + ign("line", 7, 24) + "\n" +
           kot("kota", "D.lp", 8, 0) + sign("]", 8, 4) + "\n")
    err = "Wiersz 5: znaki spoza ISO-8859-2: U+201E U+201D\nWiersz 6: błędny zapis UTF-8: 1\n"
    files = dict(BASE, **{"tekst": text})
    c("options2-1-filter-tsv", u8(out), cmd="-t\ntekst\n", stderr=err, before=files, after=files)
    # --markup: a comment to the end of its line, a note (cut by its line)
    # that keeps the word right before it from analysis, other notes dropped.
    out = (kot("Kota", "D.lp", 1, 0) + ign("i", 1, 5) + row("psa", "", "[=]", 1, 7, 10) + ign("widzę", 1, 14) +
           sign(".", 1, 19) + "\n" +
           kot("kotka", "D.lp", 2, 0) + kot("KOTY", "M.lm", 2, 6) + "\n" +
           sign("„", 5, 0) + kot("Kota", "D.lp", 5, 1) + sign("”", 5, 5) + ign("ko", 5, 7) + ign("ta", 5, 10) +
           sign(",", 5, 12) + "\n" +
           ign("ko", 6, 0) + sign("\ufffd", 6, 2) + ign("ta", 6, 3) + "\n" +
           row("psa", "", "[=]", 7, 0, 3) + "\n" +
           kot("kota", "D.lp", 8, 0) + sign("]", 8, 4) + "\n")
    c("options2-11-filter-markup", u8(out), cmd="-t\n--markup\ntekst\n", stderr=err, before=files, after=files)

    legend = ("% Legend of the codes of this base (ISO-8859-2, fields separated by TAB).\n"
              "g\tD.lp\tsubst:sg:gen:m1\n"
              "g\tN.lp\tsubst:sg:inst:m1\n"
              "o\tm1\t2\tkot\t\"\"\t\"\"=M.lp a=D.lp\n")
    files = dict(BASE, **{"BAZA/legenda.txt": legend})
    c("options2-2-filter-tags-through-the-legend",
      u8(kot("Kota", "subst:sg:gen:m1", 1, 0) + "\n" + kot("KOTY", "M.lm", 2, 0) + "\n"), cmd="-t\n-\n",
      stdin=u8("Kota\nKOTY\n"), before=files, after=files)

    def js(word, lemma, tag, start, end, code="", mark=""):
        return ('{"word":"%s","interpretations":[{"lemma":"%s","tag":"%s","code":"%s","split":"","mark":"%s"}],'
                '"line":1,"start":%d,"end":%d}\n' % (word, lemma, tag, code, mark, start, end))
    c("options2-3-filter-json",
      u8(js("Kota", "kot", "D.lp", 0, 4, "m1", "+") + js("psa", "pies", "D.lp", 5, 8, "m1", "+") +
         js("[", "[", "interp", 8, 9) + js("+", "+", "interp", 9, 10) + js("]", "]", "interp", 10, 11) +
         js("ko", "ko", "ign", 12, 14) + js('\\"', '\\"', "interp", 14, 15) + js("t", "t", "ign", 15, 16) +
         js("\\\\", "\\\\", "interp", 16, 17) + js("a", "a", "ign", 17, 18) + js("żółw", "żółw", "ign", 19, 23)),
      cmd="-t\n--json\n", stdin=u8('Kota psa[+] ko"t\\a żółw\n'), before=BASE, after=BASE)
    c("options2-12-filter-json-markup",
      u8('{"word":"psa","skip":"+","interpretations":[],"line":1,"start":0,"end":3}\n' +
         js("kota", "kot", "D.lp", 5, 9, "m1", "+").replace('"line":1', '"line":2')),
      cmd="-t\n--json\n--markup\n", stdin=u8('psa[+] % kota\n\t[x] kota[ab]\n'), before=BASE, after=BASE)

    # ISO-8859-2 in and out, special endings and proposals, on two threads;
    # in JSON every character beyond ASCII is escaped.
    text = "kotaby psa ŻÓŁW\n".encode(ENC)
    c("options2-4-filter-latin2-special-endings-proposals",
      ("kotaby\tkot\tD.lp\tm1\t*by\t+\t1\t0\t6\n"
       "kotaby\tkotab\tM.lm\tm1\t\t-\t1\t0\t6\n"
       "psa\tpies\tD.lp\tm1\t\t+\t1\t7\t10\n"
       "psa\tps\tD.lp\tm1\t\t-\t1\t7\t10\n"
       "ŻÓŁW\tżółw\tM.lp\tm1\t\t-\t1\t11\t15\n\n").encode(ENC),
      cmd="-t\n-e\niso-8859-2\n-s\n-p\n-j\n2\n", stdin=text, before=BASE, after=BASE)
    c("options2-5-filter-latin2-json",
      b'{"word":"\\u017B\\u00D3\\u0141W","interpretations":[{"lemma":"\\u017B\\u00D3\\u0141W","tag":"ign",'
      b'"code":"","split":"","mark":""}],"line":1,"start":0,"end":4}\n',
      cmd="-t\n--json\n-e\nlatin2\n", stdin=text[-5:], before=BASE, after=BASE)

    # No dictionary: nothing is confirmed, and none is made.
    base = {k: v for k, v in BASE.items() if k != "BAZA/slow98.kep"}
    c("options2-6-filter-without-dictionary", u8("kota\tkot\tD.lp\tm1\t\t-\t1\t0\t4\n\n"), cmd="-t\n-p\n",
      stdin=u8("kota\n"), before=base, after=base)

    c("options2-7-filter-missing-text", "", cmd="-t\nnic.txt\n", status="255\n", stderr="\nBrak zbioru: nic.txt \n",
      before=BASE, after=BASE)
    c("options2-8-filter-no-base", "", cmd="-t\n", status="255\n", stdin=u8("kota\n"),
      stderr="\nBaza jest niedostępna!\nkep99: No such file or directory\n")
    c("options2-9-filter-options-not-understood", "", cmd="-t\n--xml\n", status="255\n", stderr=BAD,
      before=BASE, after=BASE)
    c("options2-10-filter-two-texts", "", cmd="-t\na\nb\n", status="255\n", stderr=BAD,
      before=BASE, after=BASE)


def main():
    c = writer("options")
    batch(c)
    filter_(c)


main()
