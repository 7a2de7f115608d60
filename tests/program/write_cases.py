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


def main():
    shutil.rmtree(ROOT, ignore_errors=True)
    c = lambda *a, **k: case(ROOT, *a, **k)
    shell1(c)
    shell4(c)


main()
