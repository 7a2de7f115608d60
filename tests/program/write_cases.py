#!/usr/bin/env python3
# Lays out the whole-program case folders under cases/ from the rows below.
# The expected bytes are written here by hand; run this after editing a row
# and commit the folders with it.
import shutil
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import *  # noqa: F401,F403

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'cases')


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


def shell4(c):
    c("shell4-1.1-menu-and-switch", BANNER + P + m2(False) + PB + m2(False) + PB + m2(True) + PB + m2(False) + PB +
      P + BYE, stdin="b\n?\nb\nb\n/\n/\n")
    c("shell4-1.2-switch-off-on-leaving", BANNER + P + m2(False) + PB + m2(True) + PB + P + m2(False) + PB + P + BYE,
      stdin="b\nb\n/\nb\n/\n/\n")
    c("shell4-1.3-info-no-files", BANNER + P + m2(False) + PB +
      "  BAZA/baza.kep     niedostępny.\n  BAZA/baza.hsh     niedostępny.\n  BAZA/slow98.kep  niedostępny.\n " +
      PB + P + BYE, stdin="b\ni\n/\n/\n")
    c("shell4-1.4-build-no-source", BANNER + P + m2(False) + PB + "\nbrak zbioru BAZA/baza.x\n" + PB + P + BYE,
      stdin="b\nd\n/\n/\n", before={"BAZA/baza.kep": "untouched"}, after={"BAZA/baza.kep": "untouched"})
    c("shell4-1.5-end-of-input", BANNER + P + m2(False) + PB + P + BYE, stdin="b\n")


BUILD = ("czytanie ze zbioru     : BAZA/baza.x\n"
         "pisanie do zbioru      : BAZA/baza.kep\n")
HASH = "tablica hash w zbiorze : BAZA/baza.hsh\n"


def shell4_build(c):
    src = ";.ami;D1;.a;kobietami rybami/\n"
    c("shell4-2.1-build-worked-example", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD + "Nowy słownik\n" + HASH +
      PB + P + BYE, stdin="b\nb\nd\n/\n/\n", before={"BAZA/baza.x": src},
      after={"BAZA/baza.x": src, "BAZA/baza.kep": record(1, 1, 0, 0, ".ami", "D1", ".a"),
             "BAZA/baza.hsh": hashtext({2278: 0}),
             "BAZA/slow98.kep": dictionary([("kobieta", "D1"), ("ryba", "D1")])})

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
      after={"BAZA/baza.x": src, "BAZA/baza.kep": base, "BAZA/baza.hsh": hashtext({2278: 0})})

    c("shell4-2.3-build-empty-source", BANNER + P + m2(False) + PB + BUILD + HASH + PB + P + BYE,
      stdin="b\nd\n/\n/\n", before={"BAZA/baza.x": "", "BAZA/baza.kep": "old records"},
      after={"BAZA/baza.x": "", "BAZA/baza.kep": "", "BAZA/baza.hsh": hashtext({})})

    # An existing dictionary is rotated into the backup and merged with the
    # build's pairs; its additions survive.
    old = dictionary([("kot", "D1", "(x)"), ("ryba", "D1")])
    c("shell4-2.4-build-merges-into-dictionary", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD +
      "Jest słownik - moment ...\n" + HASH + PB + P + BYE, stdin="b\nb\nd\n/\n/\n",
      before={"BAZA/baza.x": src.splitlines()[1] + "\n", "BAZA/slow98.kep": old},
      after={"BAZA/baza.x": src.splitlines()[1] + "\n", "BAZA/baza.kep": record(1, 1, 0, 0, ".ami", "D1", ".a"),
             "BAZA/baza.hsh": hashtext({2278: 0}), "BAZA/slownik.bak": old,
             "BAZA/slow98.kep": dictionary([("kobieta", "D1"), ("kot", "D1", "(x)"), ("ryba", "D1")])})

    files = {"BAZA/baza.kep": record(1, 1, 0, 0, ".ami", "D1", ".a") * 2, "BAZA/baza.hsh": hashtext({}),
             "BAZA/slow98.kep": dictionary([("a", "b"), ("c", "d")]) + b"xyz"}
    c("shell4-3.1-info-all-files", BANNER + P + m2(False) + PB +
      "BAZA/baza.kep     założony @CTIME@\n       224 bajtów.\n"
      "BAZA/baza.hsh     założony @CTIME@\n  %8d bajtow.\n" % len(hashtext({})) +
      "BAZA/slow98.kep  założony @CTIME@\n         2 pozycji.\n" + PB + P + BYE,
      stdin="b\ni\n/\n/\n", before=files, after=files)


def main():
    shutil.rmtree(ROOT, ignore_errors=True)
    c = lambda *a, **k: case(ROOT, *a, **k)
    shell1(c)
    shell4(c)
    shell4_build(c)


main()
