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
NOENT = "kep99: No such file or directory\n"


def refused(why):
    """What standard error says of a refused command line of options."""
    return "\nkep99: " + why + "\n"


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
    # A line with the new options that does not read as one: no batch run;
    # the console says what it always said, standard error which word it
    # refused and why.
    for n, args, why in ((4, "-b\n-j\n0\n", "błędna wartość opcji: -j 0"),
                         (5, "-b\n-s\nraz\ndwa\n", "drugi tekst: dwa"),
                         (6, "-b\n--json\n", "opcja tylko z -t: --json"),
                         (9, "-b\n-x\n-s\n", "nieznana opcja: -x"),
                         (10, "-b\n--jobs=300\n", "błędna wartość opcji: --jobs=300")):
        c("options1-%d-batch-options-not-understood" % n, BAD, cmd=args, status="255\n", stdin="/\n", before=BASE,
          after=BASE, stderr=refused(why))
    # The options the getopt way: long names, a value in the option's word,
    # letters bundled, "--" before the text; the run of options1-2.
    for n, args in ((11, "-b\n--proposals\n--jobs=2\n--\nmoj.txt\n"), (12, "-b\n-pj2\nmoj.txt\n")):
        c("options1-%d-batch-options-the-getopt-way" % n, OPEN + "--" + counts(2, 0, 0), cmd=args,
          before=dict(BASE, **{"moj.txt": text}),
          after=dict(BASE, **{"moj.txt": text, "wyniki.kep": "kotaby %\n{{(M.lm) < kotab(m1::)- } }%\n"
                                                             "psa\n%\n{{(D.lp) < pies(m1::)+ }%\n{(D.lp) < ps(m1::)- } }%\n",
                              "brak$$$.kep": ""}))
    # A word after -b that does not read whole as options is a file name,
    # as any one word after the switch always was.
    c("options1-13-batch-text-named-like-an-option", OPEN + counts(2, 0, 1), cmd="-b\n-sample.txt\n",
      before=dict(BASE, **{"-sample.txt": text}),
      after=dict(BASE, **{"-sample.txt": text, "wyniki.kep": "kotaby %\n{ }%\npsa\n%\n{{(D.lp) < pies(m1::)+ } }%\n",
                          "brak$$$.kep": "kotaby\n"}))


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
    # "kot" is no past form: "kotaby" is not "kota" + "by" (readings.., below).
    latin2 = ("kotaby\tkotab\tM.lm\tm1\t\t-\t1\t0\t6\n"
              "psa\tpies\tD.lp\tm1\t\t+\t1\t7\t10\n"
              "psa\tps\tD.lp\tm1\t\t-\t1\t7\t10\n"
              "ŻÓŁW\tżółw\tM.lp\tm1\t\t-\t1\t11\t15\n\n").encode(ENC)
    c("options2-4-filter-latin2-special-endings-proposals", latin2,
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
    # No KEP and no BAZA/ here: the filter looks in the user's data
    # directory, and says where it looked when no base is there either.
    c("options2-8-filter-no-base", "", cmd="-t\n", status="255\n", stdin=u8("kota\n"),
      env="XDG_DATA_HOME=@DIR@/dane\n",
      stderr="\nBaza jest niedostępna!\n" + NOENT + "kep99: KEP nie jest ustawiona, a bazy nie ma ani w BAZA/, "
             "ani w @DIR@/dane/kep99/ (zakłada ją tam kep99-lexicon)\n")
    for n, args, why in ((9, "-t\n--xml\n", "nieznana opcja: --xml"), (10, "-t\na\nb\n", "drugi tekst: b"),
                         (11, "-t\n-spx\n", "nieznana opcja: -x"), (12, "-t\n-j\n", "brak wartości opcji: -j"),
                         (13, "-t\n--json=yes\n", "opcja bez wartości: --json=yes")):
        c("options2-%d-filter-options-not-understood" % n, "", cmd=args, status="255\n", stderr=BAD + refused(why),
          before=BASE, after=BASE)
    # The run of options2-4 with its options the getopt way.
    c("options2-14-filter-options-the-getopt-way", latin2, cmd="-t\n--encoding=latin2\n-spj2\n--\n-\n",
      stdin=text, before=BASE, after=BASE)
    # The base in the data directory: $XDG_DATA_HOME/kep99/, else
    # ~/.local/share/kep99/ (an XDG_DATA_HOME that is no absolute path does
    # not count); BAZA/ here comes first.
    kota = u8("kota\tkot\tD.lp\tm1\t\t+\t1\t0\t4\n\n")
    for n, env, where in ((15, "XDG_DATA_HOME=@DIR@/dane\n", "dane/kep99/"),
                          (16, "XDG_DATA_HOME=dane\nHOME=@DIR@/dom\n", "dom/.local/share/kep99/")):
        files = {k.replace("BAZA/", where): v for k, v in BASE.items()}
        c("options2-%d-filter-base-in-the-data-directory" % n, kota, cmd="-t\n", env=env, stdin=u8("kota\n"),
          before=files, after=files)
    files = dict(BASE, **{"dane/kep99/baza.kep": "", "dane/kep99/baza.hsh": ""})
    c("options2-17-filter-base-here-before-the-data-directory", kota, cmd="-t\n", env="XDG_DATA_HOME=@DIR@/dane\n",
      stdin=u8("kota\n"), before=files, after=files)
    # A data directory whose path does not fit the base's paths.
    far = "/" + "d" * 81
    c("options2-19-filter-data-directory-too-long", "", cmd="-t\n", env="XDG_DATA_HOME=%s\n" % far, status="255\n",
      stdin=u8("kota\n"), stderr="\nZa długa ścieżka katalogu bazy %s/kep99/ (najwyżej 88 znaków) !\n" % far)
    # KEP naming the base directory without its "/": the fix is named.
    c("options2-18-filter-kep-without-its-slash", "", cmd="-t\n", env="KEP=@DIR@/BAZA\n", status="255\n",
      stdin=u8("kota\n"), before=BASE, after=BASE,
      stderr="\nBaza jest niedostępna!\n" + NOENT +
             'kep99: KEP=@DIR@/BAZA nie kończy się na "/": czy chodziło o KEP=@DIR@/BAZA/ ?\n')


# A base of whole-form records with the lexicon's tags through its legend:
# past and conditional forms, nouns that "em" and "m" could be cut off, a
# superlative of its own and one the rule gives, and a word with more
# interpretations than the analyser holds.
READINGS = [("zrobił", "verb p.lp", "zrobić"), ("zrobiłbym", "verb w.lp", "zrobić"),
            ("dom", "subst s.n", "dom"), ("domem", "subst s.i", "dom"), ("do", "prep prep:gen", "do"),
            ("kot", "subst s.n", "kot"), ("kotem", "subst s.i", "kot"), ("ty", "ppron12 t.n", "ty"),
            ("tym", "adj a.i", "ten"), ("lepszy", "adj c.n", "dobry"), ("najlepszy", "adj u.n", "dobry"),
            ("szybszy", "adj c.n", "szybki")] + [("wideo", "subst g%02d" % i, "wideo") for i in range(1, 34)]
LEGEND = ("g\tp.lp\tverb:praet:sg:m1.m2.m3:ter:perf\n"
          "g\tw.lp\tverb:pot:sg:m1.m2.m3:pri:perf\n"
          "g\ts.n\tsubst:sg:nom:m3\n"
          "g\ts.i\tsubst:sg:inst:m3\n"
          "g\tt.n\tppron12:sg:nom:m1.m2.m3.f.n1.n2:sec\n"
          "g\ta.i\tadj:sg:inst:m1.m2.m3.n1.n2:pos\n"
          "g\tc.n\tadj:sg:nom.voc:m1.m2.m3:com\n"
          "g\tu.n\tadj:sg:nom.voc:m1.m2.m3:sup\n")


def readings_base():
    recs, slots, keys = b"", {}, []
    for form, desc, lemma in READINGS:
        key = "(" + form
        if keys and keys[-1][0] == key:
            keys[-1][1].append((desc, lemma))
        else:
            keys.append((key, [(desc, lemma)]))
    n = 0
    for key, run in keys:
        assert hashkey(key) not in slots, key  # one key a slot: no chains to link
        slots[hashkey(key)] = n
        for i, (desc, lemma) in enumerate(run):
            recs += record(1 if i == 0 else 0, 1, 0, 1 if i + 1 < len(run) else 0, key, desc, "(" + lemma)
            n += 1
    src = "".join(";(%s;%s;(%s;/\n" % r for r in READINGS)
    pairs = sorted({(lemma, desc.split()[0]) for _, desc, lemma in READINGS})
    return {"BAZA/baza.x": src, "BAZA/baza.kep": recs, "BAZA/baza.hsh": hashtext(slots),
            "BAZA/slow98.kep": dictionary(pairs), "BAZA/legenda.txt": LEGEND}


def readings(c):
    files = readings_base()
    wideo = ["wideo\twideo\tg%02d\tsubst\t\t+\t1\t0\t5\n" % i for i in range(1, 34)]
    # Every interpretation in the filter, 30 in the batch run; a superlative
    # with the dictionary's reading of the whole word, or with the rule's
    # degree made "sup" where the whole word has none.
    text = "wideo najlepszy najszybszy\n"
    c("options3-1-filter-every-reading-and-the-superlative",
      u8("".join(wideo) +
         "najlepszy\tdobry\tadj:sg:nom.voc:m1.m2.m3:sup\tadj\t\t+\t1\t6\t15\n"
         "najszybszy\tszybki\tadj:sg:nom.voc:m1.m2.m3:sup\tadj\t\t+\t1\t16\t26\n\n"),
      cmd="-t\n", stdin=u8(text), before=files, after=files)
    block = lambda entries: "{" + "%\n".join("{(%s) < %s(%s::)+ }" % e for e in entries) + " }%\n"
    c("options3-2-batch-keeps-thirty-and-both-degrees",
      "Liczba hasel = 9\n" + counts(3, 0, 0), cmd="-b\n",
      before=dict(files, **{"dane.kep": text}),
      after=dict(files, **{"dane.kep": text,
                           "wyniki.kep": "wideo %\n" + block([("g%02d" % i, "wideo", "subst") for i in range(1, 31)]) +
                           "najlepszy %\n" + block([("c.n", "dobry", "adj"), ("u.n", "dobry", "adj")]) +
                           "najszybszy\n%\n" + block([("c.n", "szybki", "adj")]),
                           "brak$$$.kep": ""}))

    # Clitics: tokens of their own after the word, as written, only where
    # what is left is a past form; never for "domem", "kotem", "tym".
    text = "Zrobiłbym domem kotem tym\nZROBIŁEM\n"
    c("options3-3-filter-clitics",
      u8("Zrobiłbym\tzrobić\tverb:praet:sg:m1.m2.m3:ter:perf\tverb\t*by*m\t+\t1\t0\t9\n"
         "Zrobiłbym\tzrobić\tverb:pot:sg:m1.m2.m3:pri:perf\tverb\t\t+\t1\t0\t9\n"
         "by\tby\tqub\t\t^*by*m\t+\t1\t6\t8\n"
         "m\tbyć\taglt:sg:pri:imperf:nwok\t\t^*by*m\t+\t1\t8\t9\n"
         "domem\tdom\tsubst:sg:inst:m3\tsubst\t\t+\t1\t10\t15\n"
         "kotem\tkot\tsubst:sg:inst:m3\tsubst\t\t+\t1\t16\t21\n"
         "tym\tten\tadj:sg:inst:m1.m2.m3.n1.n2:pos\tadj\t\t+\t1\t22\t25\n\n"
         "ZROBIŁEM\tzrobić\tverb:praet:sg:m1.m2.m3:ter:perf\tverb\t*em\t+\t2\t0\t8\n"
         "EM\tbyć\taglt:sg:pri:imperf:wok\t\t^*em\t+\t2\t6\t8\n\n"),
      cmd="-t\n-s\n", stdin=u8(text), before=files, after=files)
    c("options3-4-filter-clitics-json",
      u8('{"word":"Zrobiłbym","interpretations":['
         '{"lemma":"zrobić","tag":"verb:praet:sg:m1.m2.m3:ter:perf","code":"verb","split":"*by*m","mark":"+"},'
         '{"lemma":"zrobić","tag":"verb:pot:sg:m1.m2.m3:pri:perf","code":"verb","split":"","mark":"+"}],'
         '"line":1,"start":0,"end":9}\n'
         '{"word":"by","clitic":"*by*m","interpretations":[{"lemma":"by","tag":"qub","code":"","split":"","mark":"+"}],'
         '"line":1,"start":6,"end":8}\n'
         '{"word":"m","clitic":"*by*m","interpretations":'
         '[{"lemma":"być","tag":"aglt:sg:pri:imperf:nwok","code":"","split":"","mark":"+"}],"line":1,"start":8,"end":9}\n'
         '{"word":"tym","interpretations":'
         '[{"lemma":"ten","tag":"adj:sg:inst:m1.m2.m3.n1.n2:pos","code":"adj","split":"","mark":"+"}],'
         '"line":1,"start":10,"end":13}\n'),
      cmd="-t\n-s\n--json\n", stdin=u8("Zrobiłbym tym\n"), before=files, after=files)
    # Without -s nothing is cut.
    c("options3-5-filter-without-special-endings",
      u8("Zrobiłbym\tzrobić\tverb:pot:sg:m1.m2.m3:pri:perf\tverb\t\t+\t1\t0\t9\n"
         "ZROBIŁEM\tZROBIŁEM\tign\t\t\t\t1\t10\t18\n\n"),
      cmd="-t\n", stdin=u8("Zrobiłbym ZROBIŁEM\n"), before=files, after=files)


KOTA = "%\n{{(D.lp) < kot(m1::)+ } }%\n"
KOTY = "%\n{{(M.lm) < kot(m1::)+ } }%\n"
PSA = "%\n{{(D.lp) < pies(m1::)+ } }%\n"
NONE = "%\n{ }%\n"


def batch_text(c):
    # -e utf-8: the text read as UTF-8, the results written in it, every
    # byte. A blank that ISO-8859-2 lacks (U+2009) is read as a blank and
    # parts "i" from "psa"; any other character it lacks ("„", the emoji)
    # and a malformed byte as "?", which is no letter: "ko?ta" is "kota".
    # Each line's characters are reported as the filter reports them.
    text = "„Kota” i\u2009psa ŻÓŁW\U0001F600\n".encode("utf-8") + b"ko\xffta [=\xc5\x81] widz\xc4\x99\n"
    results = ("?Kota? " + KOTA + "i " + NONE + "psa %\n{{(D.lp) < pies(m1::)+ }%\n{(D.lp) < ps(m1::)- } }%\n" +
               "ŻÓŁW?\n%\n{{(M.lp) < żółw(m1::)- } }%\n" + "ko?ta " + KOTA + "[=Ł]\n" + NONE + " widzę\n" + NONE)
    err = "Wiersz 1: znaki spoza ISO-8859-2: U+201E U+201D U+2009 U+1F600\nWiersz 2: błędny zapis UTF-8: 1\n"
    for n, args, said in ((1, "-b\n-e\nutf-8\n-p\ntekst\n", err),
                          (2, "-b\n--encoding=UTF8\n-pj2\ntekst\n", err),  # the threads' echo, the same bytes
                          (3, "-b\n-qpeutf-8\ntekst\n", None)):  # -q: nothing said of the characters
        c("options4-%d-batch-utf-8-text-and-results" % n, OPEN + "--" + counts(7, 1, 2), cmd=args, stderr=said,
          before=dict(BASE, **{"tekst": text}),
          after=dict(BASE, **{"tekst": text, "wyniki.kep": u8(results), "brak$$$.kep": u8("i\nwidzę\n")}))

    # Without -e a UTF-8 text with a Polish letter is read as ISO-8859-2
    # as ever ("widzę" is "widz" and two bytes that are no letters), and
    # standard error says once what it looks like; not with -e iso-8859-2
    # or -q, nor for UTF-8 without a Polish letter ("café").
    text = u8("Kota widzę\nwidzę\n")
    results = b"Kota " + KOTA.encode() + b"widz\xc4\x99\n" + NONE.encode() + b"widz\xc4\x99\n" + NONE.encode()
    looks = "kep99: tekst dane.kep wygląda na UTF-8, a jest czytany jako ISO-8859-2: czy chodziło o -e utf-8 ?\n"
    for n, args, said in ((4, "-b\n", looks), (5, "-b\n-e\niso-8859-2\n", None), (6, "-b\n-q\n", None)):
        c("options4-%d-batch-text-that-looks-like-utf-8" % n, OPEN + counts(3, 0, 2), cmd=args, stderr=said,
          before=dict(BASE, **{"dane.kep": text}),
          after=dict(BASE, **{"dane.kep": text, "wyniki.kep": results, "brak$$$.kep": "widz\nwidz\n"}))
    text = u8("Kota café\n")
    c("options4-7-batch-utf-8-without-polish-letters", OPEN + counts(2, 0, 1), cmd="-b\n",
      before=dict(BASE, **{"dane.kep": text}),
      after=dict(BASE, **{"dane.kep": text, "wyniki.kep": b"Kota " + KOTA.encode() + b"caf\xc3\xa9\n" + NONE.encode(),
                          "brak$$$.kep": "caf\n"}))

    # A note left open takes the rest of the text as ever; standard error
    # names the line of its "[", counted across a note of two lines and a
    # comment that holds a "[", on one thread and on two, and -q leaves it.
    text = "kota [=A\nB] psa\n% [x\nkoty [ab\n"
    results = "kota " + KOTA + "[=A\nB]\n" + NONE + " psa\n" + PSA + "% [x\n" + "koty " + KOTY + "[ab\n]\n"
    left = 'kep99: dane.kep:4: notatka "[" nie jest zamknięta: reszta tekstu jest czytana jako notatka\n'
    for n, args in ((8, "-b\n"), (9, "-b\n-q\n-j\n2\n")):
        c("options4-%d-batch-note-left-open" % n, OPEN + counts(4, 1, 0), cmd=args, stderr=left,
          before=dict(BASE, **{"dane.kep": text}),
          after=dict(BASE, **{"dane.kep": text, "wyniki.kep": results, "brak$$$.kep": ""}))

    # The filter's -q: the same tokens, nothing said of the characters.
    c("options4-10-filter-quiet", u8(sign("„", 1, 0) + kot("Kota", "D.lp", 1, 1) + sign("”", 1, 5) + "\n"),
      cmd="-t\n-q\n", stdin=u8("„Kota”\n"), before=BASE, after=BASE)


def main():
    c = writer("options")
    batch(c)
    filter_(c)
    readings(c)
    batch_text(c)


main()
