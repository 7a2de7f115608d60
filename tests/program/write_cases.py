#!/usr/bin/env python3
# Lays out the whole-program case folders under cases/ from the rows below.
# The expected bytes are written here by hand; run this after editing a row
# and commit the folders with it.
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import *  # noqa: F401,F403



def info(prefix):
    return ("Pracujesz interakcyjnie --- wykonanie wsadowe wymaga \n"
            "ponownego wywołania, z parametrem: -b \n\n"
            "W trybie wsadowym dane czytane są ze zbioru dane.kep a wyniki \n"
            "zapisywane w zbiorze wyniki.kep .\n\n"
            "Tryb interakcyjny wymaga wywołania bez parametrów.\n\n"
            "Program zakłada istnienie bazy w katalogu %s ,\n"
            "można to zmienić ustawiając zmienną KEP.\n") % prefix


def shell1(c):
    c("shell1-1.1-start-and-end", BANNER + P + BYE, stdin="/\n")
    c("shell1-1.2-end-of-input", BANNER + P + BYE)
    c("shell1-1.3-mini-info-default", BANNER + P + info("BAZA/") + P + BYE, stdin="i\n/\n")
    c("shell1-1.4-mini-info-kep", BANNER + P + info("/srv/kep/") + P + BYE, stdin="i\n/\n", env="KEP=/srv/kep/\n")
    c("shell1-1.5-invalid-lines", BANNER + P + P + P + M1 + P + BYE, stdin="\nx\n?abc\n/\n")
    # A line of 9 characters or more is taken in pieces of 9.
    c("shell1-1.6-pieces-of-nine", BANNER + P + M1 + P + M1 + P + P + BYE, stdin="??????????\n\n/\n")
    c("shell1-1.7-bad-argument", "\n Nie rozumiem parametrów !", cmd="-x\n-b\n", status="255\n", stdin="/\n")
    c("shell1-1.8-many-batch-words", BANNER + P + BYE, cmd="-b\nraz\ndwa\n", stdin="/\n")
    c("shell1-1.9-sigint-at-prompt", BANNER + P + "\nOK.\n", status="255\n", signal="INT 300\n")
    c("shell1-1.10-sigterm-at-prompt", BANNER + P + "\nOK.\n", status="255\n", signal="TERM 300\n")
    c("shell1-1.11-kep-too-long", "\nZa długa wartość zmiennej KEP (najwyżej 88 znaków) !\n", status="255\n",
      env="KEP=" + "k" * 89 + "\n")


def shell1_options(c):
    c("shell1-1.12-help", USAGE, cmd="-h\n")
    c("shell1-1.13-help-long", USAGE, cmd="--help\n")
    c("shell1-1.14-version", "kep99 %s\n" % VERSION, cmd="--version\n")
    # Each alone, exactly as written; anything else is not understood.
    for n, cmd in ((15, "-h\n-b\n"), (16, "--version\nx\n"), (17, "--hel\n"), (18, "-b\n--help\n-x\n")):
        status = None if cmd.startswith("-b") else "255\n"
        out = BANNER + P + BYE if cmd.startswith("-b") else "\n Nie rozumiem parametrów !"
        c("shell1-1.%d-options-not-alone" % n, out, cmd=cmd, status=status, stdin="/\n")


def shell1_console(c):
    u = lambda s: s.encode('utf-8')
    c("shell1-2.1-help-on-a-utf-8-console", u(USAGE), cmd="-h\n", env="KEP_CONSOLE=utf-8\n")
    # A UTF-8 locale alone converts nothing: standard output is a pipe.
    c("shell1-2.2-utf-8-locale-on-a-pipe", BANNER + P + info("BAZA/") + P + BYE, stdin="i\n/\n",
      env="LC_ALL=C.UTF-8\nLANG=C.UTF-8\n")
    # Menus, prompts and the typed word in UTF-8, the files in ISO-8859-2. A
    # line of ten characters, eight of them "ą" (18 bytes), is two pieces:
    # "?ąąąąąąąą" and "?\n".
    c("shell1-2.3-utf-8-console", u(BANNER + P + M1 + P + M1 + P + m3() + OPEN + PA + ":kraków[+]\n" + PA + PA +
                                    "\npomijam im. wl. lun skr.\n" + PA + P + BYE),
      stdin=u("?ąąąąąąąą?\na\nk\nKraków[+]\na\n/\n/\n"), env="KEP_CONSOLE=utf-8\n", before=BASE,
      after=dict(BASE, **{"wyniki.kep": "Kraków[+]\n%\n{ }%\n", "brak$$$.kep": ""}))
    c("shell1-2.4-iso-8859-2-console-chosen", BANNER + P + info("BAZA/") + P + BYE, stdin="i\n/\n",
      env="KEP_CONSOLE=ISO-8859-2\nLC_ALL=C.UTF-8\n")


def shell4(c):
    c("shell4-1.1-menu-and-switch", BANNER + P + m2(False) + PB + m2(False) + PB + m2(True) + PB + m2(False) + PB +
      P + BYE, stdin="b\n?\nb\nb\n/\n/\n")
    c("shell4-1.2-switch-off-on-leaving", BANNER + P + m2(False) + PB + m2(True) + PB + P + m2(False) + PB + P + BYE,
      stdin="b\nb\n/\nb\n/\n/\n")
    c("shell4-1.3-info-no-files", BANNER + P + m2(False) + PB +
      "  BAZA/baza.kep     niedostępny.\n  BAZA/baza.hsh     niedostępny.\n  BAZA/slow98.kep  niedostępny.\n " +
      PB + P + BYE, stdin="b\ni\n/\n/\n")
    # The system's cause of a failure follows on standard error.
    c("shell4-1.4-build-no-source", BANNER + P + m2(False) + PB + "\nbrak zbioru BAZA/baza.x\n" + PB + P + BYE,
      stdin="b\nd\n/\n/\n", before={"BAZA/baza.kep": "untouched"}, after={"BAZA/baza.kep": "untouched"},
      stderr=NOENT)
    c("shell4-1.5-end-of-input", BANNER + P + m2(False) + PB + P + BYE, stdin="b\n")
    # Names that are directories: no base source to read, no file to report.
    dirs = {"BAZA/baza.x/x": "", "BAZA/slow98.kep/x": "", "BAZA/baza.kep": "keep"}
    c("shell4-1.6-directories-in-place-of-files", BANNER + P + m2(False) + PB + "\nbrak zbioru BAZA/baza.x\n" + PB +
      "BAZA/baza.kep     założony @CTIME@\n         4 bajtów.\n  BAZA/baza.hsh     niedostępny.\n"
      "  BAZA/slow98.kep  niedostępny.\n " + PB + P + BYE, stdin="b\nd\ni\n/\n/\n", before=dirs, after=dirs)


BUILD = ("czytanie ze zbioru     : BAZA/baza.x\n"
         "pisanie do zbioru      : BAZA/baza.kep\n")
HASH = "tablica hash w zbiorze : BAZA/baza.hsh\n"
# The system's cause of a failure that it gave one for, on standard error.
NOENT = "kep99: No such file or directory\n"
# Said on standard error after the base's message when KEP names a base
# directory without its "/".
SLASH = 'kep99: KEP=@DIR@/inna nie kończy się na "/": czy chodziło o KEP=@DIR@/inna/ ?\n'


def shell4_build(c):
    src = ";.ami;D1;.a;kobietami rybami/\n"
    c("shell4-2.1-build-worked-example", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD + "Nowy słownik\n" + HASH +
      PB + P + BYE, stdin="b\nb\nd\n/\n/\n", before={"BAZA/baza.x": src},
      after=dict(LOCK, **{"BAZA/baza.x": src, "BAZA/baza.kep": record(1, 1, 0, 0, ".ami", "D1", ".a"),
                          "BAZA/baza.hsh": hashtext({2278: 0}),
                          "BAZA/slow98.kep": dictionary([("kobieta", "D1"), ("ryba", "D1")])}))

    # Runs, a chain of two keys in one slot, a line out of its run, a special
    # and a malformed line; built twice in one run, each time from record 0.
    src = ("% rzeczowniki\n"
           ";.ami;D1;.a;kobietami/\n"
           ";.ami;D2;.a;rybami/\n"
           ";.amy;D3>.a>A1>x/\n"
           ";.ami;D4;.a;mamami/\n"
           ";.ami;D1;+.a;x/\n"
           ";.ami;D1;.a/\n")
    out = (BUILD + "\nWiersz 5: klucz .ami nie stoi przy swoich wierszach - pomijam\n"
           "\nWiersz 6 jest specjalny - pomijam\n"
           "\nUsterka w budowie wiersza 7 ;.ami;D1;.a/\n" + HASH)
    base = (record(1, 1, 2, 1, ".ami", "D1", ".a") + record(0, 1, 0, 0, ".ami", "D2", ".a") +
            record(1, 2, 0, 0, ".amy", "D3", ".a", "A1"))
    c("shell4-2.2-runs-chains-and-faulty-lines", BANNER + P + m2(False) + PB + out + PB + out + PB + P + BYE,
      stdin="b\nd\nd\n/\n/\n", before={"BAZA/baza.x": src},
      after=dict(LOCK, **{"BAZA/baza.x": src, "BAZA/baza.kep": base, "BAZA/baza.hsh": hashtext({2278: 0})}))

    c("shell4-2.3-build-empty-source", BANNER + P + m2(False) + PB + BUILD + HASH + PB + P + BYE,
      stdin="b\nd\n/\n/\n", before={"BAZA/baza.x": "", "BAZA/baza.kep": "old records"},
      after=dict(LOCK, **{"BAZA/baza.x": "", "BAZA/baza.kep": "", "BAZA/baza.hsh": hashtext({})}))

    # An existing dictionary is rotated into the backup and merged with the
    # build's pairs; its additions survive.
    old = dictionary([("kot", "D1", "(x)"), ("ryba", "D1")])
    c("shell4-2.4-build-merges-into-dictionary", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD +
      "Jest słownik - moment ...\n" + HASH + PB + P + BYE, stdin="b\nb\nd\n/\n/\n",
      before={"BAZA/baza.x": src.splitlines()[1] + "\n", "BAZA/slow98.kep": old},
      after=dict(LOCK, **{"BAZA/baza.x": src.splitlines()[1] + "\n",
                          "BAZA/baza.kep": record(1, 1, 0, 0, ".ami", "D1", ".a"),
                          "BAZA/baza.hsh": hashtext({2278: 0}), "BAZA/slownik.bak": old,
                          "BAZA/slow98.kep": dictionary([("kobieta", "D1"), ("kot", "D1", "(x)"), ("ryba", "D1")])}))

    files = {"BAZA/baza.kep": record(1, 1, 0, 0, ".ami", "D1", ".a") * 2, "BAZA/baza.hsh": hashtext({}),
             "BAZA/slow98.kep": dictionary([("a", "b"), ("c", "d")]) + b"xyz"}
    c("shell4-3.1-info-all-files", BANNER + P + m2(False) + PB +
      "BAZA/baza.kep     założony @CTIME@\n       224 bajtów.\n"
      "BAZA/baza.hsh     założony @CTIME@\n  %8d bajtow.\n" % len(hashtext({})) +
      "BAZA/slow98.kep  założony @CTIME@\n         2 pozycji.\n" + PB + P + BYE,
      stdin="b\ni\n/\n/\n", before=files, after=files)


def shell3(c):
    # The base was made by the program itself (shell4-2.5 checks the bytes).
    c("shell3-1.1-batch-default-text", "Liczba hasel = 2\n" + counts(6, 1, 2), cmd="-b\n",
      before=dict(BASE, **{"dane.kep": TEXT}),
      after=dict(BASE, **{"dane.kep": TEXT, "wyniki.kep": TEXT_RESULTS, "brak$$$.kep": "i\nwidzę\n"}))
    c("shell3-1.2-batch-named-text-appends", "Liczba hasel = 2\n" + counts(1, 0, 0), cmd="-b\nmoj.txt\n",
      before=dict(BASE, **{"moj.txt": "kota", "wyniki.kep": "old\n", "brak$$$.kep": "old\n"}),
      after=dict(BASE, **{"moj.txt": "kota", "wyniki.kep": "old\nkota%\n{{(D.lp) < kot(m1::)+ } }%\n",
                          "brak$$$.kep": "old\n"}))
    c("shell3-1.3-batch-missing-text", "Liczba hasel = 2\n\nBrak zbioru: dane.kep \n", cmd="-b\n", status="255\n",
      before=BASE, after=BASE)
    # No base directory at all: the base cannot be opened, and the dictionary
    # cannot be created in it; the run has failed.
    c("shell3-1.4-batch-no-base", "\nBaza jest niedostępna!\nNowy słownik\n\nNie mogę utworzyć słownika BAZA/slow98.kep\n",
      cmd="-b\n", status="255\n", before={"dane.kep": TEXT}, after={"dane.kep": TEXT}, stderr=NOENT * 2)
    # Nothing is written beside a base that cannot be opened: no lock file,
    # no dictionary.
    c("shell3-1.5-batch-base-without-hash", "\nNie ma tablicy hash. Sprawdź kompletność bazy!Nowy słownik\n",
      cmd="-b\n", status="255\n", before={"dane.kep": TEXT, "BAZA/baza.kep": BASE["BAZA/baza.kep"]},
      after={"dane.kep": TEXT, "BAZA/baza.kep": BASE["BAZA/baza.kep"]}, stderr=NOENT)
    base = {k.replace("BAZA/", "inna/"): v for k, v in BASE.items()}
    c("shell3-1.6-batch-kep-without-its-slash", "\nBaza jest niedostępna!\nNowy słownik\n", cmd="-b\n",
      status="255\n", env="KEP=@DIR@/inna\n", before=dict(base, **{"dane.kep": TEXT}),
      after=dict(base, **{"dane.kep": TEXT}), stderr=NOENT + SLASH)


OPEN = "Jest słownik - moment ...\nLiczba hasel = 2\n"


def proposal(head, key, desc, lemma):
    return "\n%20s  %10s  %-10s  %10s  " % (head, key, desc, lemma)


def shell2(c):
    c("shell2-1.1-analyse-before-any-form", BANNER + P + m3() + OPEN + PA +
      "\nNie mogę analizować pustej formy.\n ? \n" + PA + P + BYE, stdin="a\na\n/\n/\n", before=BASE,
      after=dict(BASE, **{"wyniki.kep": "%\n{ }%\n", "brak$$$.kep": "\n"}))
    c("shell2-1.2-read-and-analyse", BANNER + P + m3() + OPEN + PA + ":kota\n" + PA +
      "\n 1 interpret. formy: kota\n forma: ( D.lp )\n hasło: kot (m1::)+\n" + PA + P + BYE,
      stdin="a\nk\nKota\na\n/\n/\n", before=dict(BASE, **{"wyniki.kep": "old\n", "brak$$$.kep": "old\n"}),
      after=dict(BASE, **{"wyniki.kep": "Kota\n%\n{{(D.lp) < kot(m1::)+ } }%\n", "brak$$$.kep": ""}))
    naj = dict(BASE, **{"BAZA/slow98.kep": dictionary([("kot", "m1"), ("najkot", "m1"), ("pies", "m1")])})
    c("shell2-1.3-naj-form-tried-without-naj-first", BANNER + P + m3() +
      "Jest słownik - moment ...\nLiczba hasel = 3\n" + PA + ":najkota\n" + PA +
      "\n 2 interpret. formy: najkota\n forma: ( D.lp )\n hasło: kot (m1::)+\n"
      "\n forma: ( D.lp )\n hasło: najkot (m1::)+\n" + PA + P + BYE,
      stdin="a\nk\nnajkota\na\n/\n/\n", before=naj,
      after=dict(naj, **{"wyniki.kep": "najkota\n%\n{{(D.lp) < kot(m1::)+ }%\n{(D.lp) < najkot(m1::)+ } }%\n",
                         "brak$$$.kep": ""}))
    # The line end after the note stays unread and comes back as an empty
    # menu line.
    c("shell2-1.4-note-skips-analysis", BANNER + P + m3() + OPEN + PA + ":kraków[+]\n" + PA + PA +
      "\npomijam im. wl. lun skr.\n" + PA + P + BYE, stdin="a\nk\nKraków[+]\na\n/\n/\n", before=BASE,
      after=dict(BASE, **{"wyniki.kep": "Kraków[+]\n%\n{ }%\n", "brak$$$.kep": ""}))
    c("shell2-1.5-switches", BANNER + P + m3() + OPEN + PA + m3(p=True, b=True) + PA + m3(p=True) + PA + m3() + PA +
      m3(s=True) + PA + m3(s=True, z=True) + PA + P + m3(s=True, z=True) + OPEN + PA + P + BYE,
      stdin="a\nb\nb\np\ns\nz\n/\na\n/\n/\n", before=BASE, after=BASE)

    merged = dictionary([("kot", "m1"), ("pies", "m1"), ("ps", "m1")])
    c("shell2-2.1-proposal-accepted-and-merged", BANNER + P + m3() + OPEN + PA + m3(p=True, b=True) + PA + ":psa\n" +
      PA + "\n 1 interpret. formy: psa\n forma: ( D.lp )\n hasło: pies (m1::)+\n"
      "\nPropozycje:  y - to, CR - szukaj dalej\n" + proposal("pies", "-sa", "m1 D.lp", "-ies") +
      proposal("ps", "-a", "m1 D.lp", "-") + "-OK\n" + PA + BYE + P + BYE,
      stdin="a\nb\nk\npsa\na\n\ny\n/\n/\n", before=BASE,
      after=dict(BASE, **LOCK, **{"wyniki.kep": "psa\n%\n{{(D.lp) < pies(m1::)+ } }%\n", "brak$$$.kep": "",
                                  "BAZA/slow98.kep": merged, "BAZA/slownik.bak": BASE["BAZA/slow98.kep"]}))
    c("shell2-2.2-proposal-refused-while-writing-off", BANNER + P + m3() + OPEN + PA + m3(p=True) + PA + ":psa\n" +
      PA + "\n 1 interpret. formy: psa\n forma: ( D.lp )\n hasło: pies (m1::)+\n"
      "\nPropozycje:  y - to, CR - szukaj dalej\n" + proposal("pies", "-sa", "m1 D.lp", "-ies") +
      "Pisanie zabronione !\n" + PA + P + BYE,
      stdin="a\np\nk\npsa\na\ny\n/\n/\n", before=BASE,
      after=dict(BASE, **{"wyniki.kep": "psa\n%\n{{(D.lp) < pies(m1::)+ } }%\n", "brak$$$.kep": ""}))
    base = {k.replace("BAZA/", "inna/"): v for k, v in BASE.items() if k != "BAZA/slow98.kep"}
    c("shell2-3.1-empty-dictionary-removed-under-kep", BANNER + P + m3() + "Nowy słownik\n" + PA + P + BYE,
      stdin="a\n/\n/\n", env="KEP=@DIR@/inna/\n", before=base, after=dict(base, **{"inna/baza.lck": ""}))
    # KEP without its "/": the files would be @DIR@/innabaza.kep and so on.
    # No base is there, and nothing is written beside it: no lock file, no
    # dictionary.
    c("shell2-3.2-kep-without-its-slash", BANNER + P + m3() + "\nBaza jest niedostępna!\nNowy słownik\n" + P + BYE,
      stdin="a\n/\n", env="KEP=@DIR@/inna\n", before=base, after=base, stderr=NOENT + SLASH)


def shell3_text(c):
    # Special endings and the filter switched on interactively, over a text
    # with a note "1", a CR LF line end and an overlong word; a second key
    # gives kota a "blp" reading, which the filter drops from the block of
    # the word with the note, leaving "}%" on a line of its own.
    src = SRC + ";-.;blp D.lp;-.;kota/\n"
    text = b"kota[1] kotaby\r\n" + b"a" * 35 + b" kota\n"
    results = ("kota[1]\n%\n{{(D.lp) < kot(m1::)+ }%\n}%\n"
               " kotaby%\n{{*by(D.lp) < kot(m1::)+ }%\n{*by(D.lp) < kota(blp::)+ } }%\n"
               "\n" + "a" * 30 + "<-aaaaa %\n{ }%\n"
               "kota\n%\n{{(D.lp) < kot(m1::)+ }%\n{(D.lp) < kota(blp::)+ } }%\n")
    c("shell3-2.1-text-with-special-endings-and-filter", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD +
      "Nowy słownik\n" + HASH + PB + P + m3() + "Jest słownik - moment ...\nLiczba hasel = 3\n" + PA +
      m3(z=True) + PA + m3(s=True, z=True) + PA + "\nNazwa pliku z tekstem [dane.kep]: " + counts(4, 0, 1) + PA +
      P + BYE, stdin="b\nb\nd\n/\na\nz\ns\nf\n\n/\n/\n", before={"BAZA/baza.x": src, "dane.kep": text},
      after=dict(LOCK, **{"dane.kep": text, "wyniki.kep": results, "brak$$$.kep": "a" * 30 + "\n"}),
      ignore="BAZA/baza.x\nBAZA/baza.kep\nBAZA/baza.hsh\nBAZA/slow98.kep\n")


def shell3_faults(c):
    # "wyniki.kep" is a directory here, so the results cannot be written: the
    # run says so and ends with -1 instead of analysing into nothing.
    c("shell3-3.1-batch-results-not-writable", "Liczba hasel = 2\n\nnie moge otworzyc zbioru wyniki.kep do pisania\n",
      cmd="-b\n", status="255\n", before=dict(BASE, **{"dane.kep": TEXT, "wyniki.kep/x": ""}),
      after=dict(BASE, **{"dane.kep": TEXT, "wyniki.kep/x": ""}), ignore="brak$$$.kep\n")
    # A directory as the text reads as nothing: it counts as missing, and the
    # batch run fails.
    c("shell3-3.6-batch-text-is-a-directory", "Liczba hasel = 2\n\nBrak zbioru: tekst \n", cmd="-b\ntekst\n",
      status="255\n", before=dict(BASE, **{"tekst/x": ""}), after=dict(BASE, **{"tekst/x": ""}))
    # The text named is the results file itself, which the analysis would
    # append to while reading it, for ever.
    c("shell3-3.5-text-is-the-results-file", "Liczba hasel = 2\n\nZbiór wyniki.kep jest zbiorem wyników - nie analizuję\n",
      cmd="-b\nwyniki.kep\n", status="255\n", before=dict(BASE, **{"wyniki.kep": TEXT}),
      after=dict(BASE, **{"wyniki.kep": TEXT, "brak$$$.kep": ""}))
    name = "\nNazwa pliku z tekstem [dane.kep]: "
    c("shell3-3.2-missing-text-interactive", BANNER + P + m3() + OPEN + PA + name + "\nBrak zbioru: nic.txt \n" + PA +
      P + BYE, stdin="a\nf\nnic.txt\n/\n/\n", before=BASE, after=BASE)
    # A typed name of 19 characters or more: the first 19 are the name, the
    # rest of the line is read as the next menu line.
    c("shell3-3.3-long-typed-name", BANNER + P + m3() + OPEN + PA + name +
      "\nBrak zbioru: abcdefghijklmnopqrs \n" + PA + m3() + PA + P + BYE, stdin="a\nf\nabcdefghijklmnopqrs?\n/\n/\n",
      before=BASE, after=BASE)
    c("shell3-3.4-end-of-input-at-name-takes-default", BANNER + P + m3() + OPEN + PA + name + counts(1, 0, 0) +
      PA + P + BYE, stdin="a\nf\n", before=dict(BASE, **{"dane.kep": "kota\n"}),
      after=dict(BASE, **{"dane.kep": "kota\n", "wyniki.kep": "kota\n%\n{{(D.lp) < kot(m1::)+ } }%\n",
                          "brak$$$.kep": ""}))


# The special endings: pattern, keep, length (whole does not show).
SPECIAL = [("Ceście", 1, 6), ("-niście", 3, 7), ("byście", 2, 6), (".byście", 1, 7), ("-byście", 3, 7),
           ("-nyście", 3, 7), ("-Vście", 2, 6), ("Cże", 1, 3), ("Vć", 1, 2), ("Cli", 1, 3), ("-Vli", 2, 4),
           (".śkolwiek", 1, 9), (".żkolwiek", 1, 9), (".kolwiek", 1, 8), ("-nam", 3, 4), ("winienem", 6, 8),
           ("Cem", 1, 3), ("bym", 2, 3), (".bym", 1, 4), ("-bym", 3, 4), ("-Vm", 2, 3), ("dlań", 3, 4), ("nań", 2, 3),
           ("zań", 2, 3), ("-deń", 3, 4), ("weń", 2, 3), ("zeń", 2, 3), ("oń", 1, 2), ("doń", 2, 3), ("-naś", 3, 4),
           ("winieneś", 6, 8), ("Ceś", 1, 3), (".ściś", 1, 5), (".ciś", 1, 4), (".siś", 1, 4), ("byś", 2, 3),
           (".byś", 1, 4), ("-byś", 3, 4), ("-Vś", 2, 3), (".by", 1, 3), ("Ceśmy", 1, 5), ("byśmy", 2, 5),
           ("-byśmy", 3, 6), (".byśmy", 1, 6), ("-nyśmy", 3, 6), ("Vśmy", 1, 4), ("-Vż", 2, 3)]


def listing():
    out = "  Dostepne wiersze specjalne :\n"
    for i, (pattern, keep, length) in enumerate(SPECIAL):
        out += "%3d%12s\n" % (i, pattern) + " " * max(0, keep + 15 - length) + "^\n"
        if i in (11, 23, 35):
            out += "...nacisnij ENTER ... "
    return out


def shell4_special(c):
    # Each pause takes one character: the three line ends after "s".
    c("shell4-4.1-special-endings-listing", BANNER + P + m2(False) + PB + listing() + PB + P + BYE,
      stdin="b\ns\n\n\n\n/\n/\n")


def shell3_long_run(c):
    # One key heading a run of 1,005 final records: every record of the run
    # is walked, so all six readings are found (the first 1,000 are one).
    src = ";(kot;m1 x;(kot;/\n" * 1000 + "".join(";(kot;m%d x;(kot;/\n" % i for i in range(2, 7))
    block = "%\n{" + "%\n".join("{(x) < kot(m%d::)- }" % i for i in range(1, 6)) + "%\n{(x) < kot(m6::)- } }%\n"
    c("shell3-4.1-long-run-walked-to-its-end", BANNER + P + m2(False) + PB + BUILD + HASH + PB + P + m3() +
      "Nowy słownik\n" + PA + m3(p=True) + PA + "\nNazwa pliku z tekstem [dane.kep]: " + "-" * 1005 +
      counts(1, 0, 0) + PA + P + BYE, stdin="b\nd\n/\na\np\nf\n\n/\n/\n",
      before={"BAZA/baza.x": src, "dane.kep": "kot\n"},
      after=dict(LOCK, **{"dane.kep": "kot\n", "wyniki.kep": "kot\n" + block, "brak$$$.kep": ""}),
      ignore="BAZA/baza.x\nBAZA/baza.kep\nBAZA/baza.hsh\n")


def shell3_repeated_proposals(c):
    # A word met again is written from the memo of blocks: its "-" marks
    # come with it, one per unconfirmed reading each time it is met.
    text = "kota kota\nkota\n"
    block = "%\n{{(M.lp) < kota(A1::)- } }%\n"
    RECORD_A1 = record(1, 1, 0, 0, ".a", "A1 M.lp", ".a")
    HASH_A1 = hashtext({hashkey(".a"): 0})
    c("shell3-4.2-repeated-word-with-proposals", BANNER + P + m3() + "Nowy słownik\n" + PA + m3(p=True) + PA +
      "\nNazwa pliku z tekstem [dane.kep]: " + "---" + counts(3, 0, 0) + PA + P + BYE,
      stdin="a\np\nf\n\n/\n/\n",
      before={"BAZA/baza.x": ";.a;A1 M.lp;.a;kot/\n", "BAZA/baza.kep": RECORD_A1, "BAZA/baza.hsh": HASH_A1,
              "dane.kep": text},
      after=dict(LOCK, **{"BAZA/baza.x": ";.a;A1 M.lp;.a;kot/\n", "BAZA/baza.kep": RECORD_A1, "BAZA/baza.hsh": HASH_A1,
                          "dane.kep": text, "wyniki.kep": "kota " + block + "kota\n" + block + "kota\n" + block,
                          "brak$$$.kep": ""}),
      ignore="BAZA/slow98.kep\n")


def shell4_sample(c):
    c("shell4-2.5-build-small-base", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD + "Nowy słownik\n" + HASH +
      PB + P + BYE, stdin="b\nb\nd\n/\n/\n", before={"BAZA/baza.x": SRC}, after=dict(BASE, **LOCK))


def main():
    c = writer("shell")
    shell1(c)
    shell1_options(c)
    shell1_console(c)
    shell4(c)
    shell4_build(c)
    shell4_sample(c)
    shell4_special(c)
    shell3(c)
    shell2(c)
    shell3_text(c)
    shell3_faults(c)
    shell3_long_run(c)
    shell3_repeated_proposals(c)


main()
