#!/usr/bin/env python3
# Lays out the whole-program cases of damaged and hostile files under
# cases/: record files cut short or with links that lead outside or round
# in a loop, hash files that do not hold an index, dictionaries out of
# order or with records that have no NUL or are cut, base sources and
# texts with NUL, control and high bytes, and names taken by directories.
# The expected bytes are written here by hand; run this after editing a
# row and commit the folders with it. This script owns the folders whose
# names begin with "damage" and touches no other.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cases import *  # noqa: F401,F403


# The base of every case: "kot" as the key "C" of a consonant ending the
# whole form (record 0, alone in slot 1), the run of two "-a" records
# (records 1 and 2, slot 46), and "-y" (record 3), which shares slot 46 and
# is reached through record 1's nextkey. Built by the program from SRC; the
# records below are what that build writes.
SRC = (";C;m1 M.lp;C;kot/\n"
       ";-a;m1 D.lp;-;kota/\n"
       ";-a;m2 D.lp;-;kota/\n"
       ";-y;m1 M.lm;-;koty/\n")
REC = [record(1, 1, 0, 0, "C", "m1 M.lp", "C"),
       record(1, 1, 3, 1, "-a", "m1 D.lp", "-"),
       record(0, 1, 0, 0, "-a", "m2 D.lp", "-"),
       record(1, 1, 0, 0, "-y", "m1 M.lm", "-")]
SLOTS = {hashkey("C"): 0, hashkey("-a"): 1}
DICT = dictionary([("kot", "m1"), ("kot", "m2")])


def base(records=None, hashfile=None, dict_=None):
    return {"BAZA/baza.x": SRC,
            "BAZA/baza.kep": b"".join(REC) if records is None else records,
            "BAZA/baza.hsh": hashtext(SLOTS) if hashfile is None else hashfile,
            "BAZA/slow98.kep": DICT if dict_ is None else dict_}


def relink(n, nextkey=None, more=None):
    """Record n of REC with its nextkey or more rewritten."""
    import struct
    r = bytearray(REC[n])
    if nextkey is not None:
        r[12:16] = struct.pack('<i', nextkey)
    if more is not None:
        r[16:20] = struct.pack('<i', more)
    return bytes(r)


TIMING = "\nCzas analizy zbioru:\nrzeczywisty #.##,\nCPU użytkowy #.##,\nCPU systemowy #.##\n"


def counts(forms, skipped, unknown):
    return ("\n\nZanalizowano %d form.\n\nPominieto im. wl. i skrot. %d.\n\nNie rozpoznano %d form.\n" %
            (forms, skipped, unknown)) + TIMING


OPENED = "Liczba hasel = 2\n"
DAMAGED_HASH = "\nTablica hash jest uszkodzona. Sprawdź kompletność bazy!" + OPENED
# A batch run whose base cannot be used has failed.
FAILED = "255\n"
TEXT = "kota koty kot kote\n"
# The blocks of the sound base: kota has both records of the "-a" run, koty
# the "-y" record reached through the chain, kot the whole-form "C" record;
# kote is in no record.
KOTA2 = "%\n{{(D.lp) < kot(m1::)+ }%\n{(D.lp) < kot(m2::)+ } }%\n"
KOTA1 = "%\n{{(D.lp) < kot(m1::)+ } }%\n"
KOTY = "%\n{{(M.lm) < kot(m1::)+ } }%\n"
KOT = "%\n{{(M.lp) < kot(m1::)+ } }%\n"
EMPTY = "%\n{ }%\n"


def batch(c, name, files, stdout, results=None, unknown=None, text=TEXT, status=None, stderr=None):
    before = dict(files, **{"dane.kep": text})
    after = dict(before)
    if results is not None:
        after["wyniki.kep"] = results
        after["brak$$$.kep"] = unknown
    c(name, stdout, cmd="-b\n", status=status, before=before, after=after, stderr=stderr)


def record_file(c):
    # Cut inside the run of "-a": the run ends with the file, and the chain
    # link of record 1 to record 3 leads past its end.
    batch(c, "damage1-1-record-file-cut-inside-a-run", base(records=REC[0] + REC[1] + REC[2][:60]),
          OPENED + counts(4, 0, 2),
          "kota " + KOTA1 + "koty " + EMPTY + "kot " + KOT + "kote\n" + EMPTY, "koty\nkote\n")
    # Cut before the head of a run that a slot names: the index does not fit
    # the file, the base does not open.
    batch(c, "damage1-2-record-file-cut-before-a-run-head", base(records=REC[0] + REC[1][:50]), DAMAGED_HASH,
          status=FAILED)
    # A file of text instead of records, long enough for the index: its
    # "records" hold no key of the words, and links that lead nowhere.
    batch(c, "damage1-3-record-file-of-text", base(records=b"kot m1 D.lp\n" * 40), OPENED + counts(4, 0, 4),
          "kota " + EMPTY + "koty " + EMPTY + "kot " + EMPTY + "kote\n" + EMPTY, "kota\nkoty\nkot\nkote\n")


def links(c):
    sound = "kota " + KOTA2 + "koty " + KOTY + "kot " + KOT + "kote\n" + EMPTY
    # Record 3's nextkey leads back to record 1: the walk for a key of slot
    # 46 that is not there ("-e" of kote) goes round 1, 3, 1, ... and ends.
    batch(c, "damage2-1-chain-loops", base(records=REC[0] + REC[1] + REC[2] + relink(3, nextkey=1)),
          OPENED + counts(4, 0, 1), sound, "kote\n")
    # Links out of the file: record 0's nextkey far past its end, record 3's
    # nextkey negative and its more promising a record after the last.
    batch(c, "damage2-2-links-point-outside-the-file",
          base(records=relink(0, nextkey=100000) + REC[1] + REC[2] + relink(3, nextkey=-7, more=1)),
          OPENED + counts(4, 0, 1), sound, "kote\n")
    # A derivation record whose derived form is the form itself: "-e" with
    # the headword pattern "-e" turns kote into kote again, with a required
    # description that it meets; the nested searches stop at their depth
    # and nothing is found.
    loop = record(1, 2, 0, 0, "-e", "zdr D.lp", "-e", "& D.lp")
    batch(c, "damage2-3-derivation-loops", base(records=REC[0] + REC[1] + REC[2] + relink(3, nextkey=4) + loop),
          OPENED + counts(4, 0, 1), sound, "kote\n")


def hash_file(c):
    good = hashtext(SLOTS)
    batch(c, "damage3-1-hash-file-garbage", base(hashfile="\n-1\n0\nxyz" + good[9:]), DAMAGED_HASH, status=FAILED)
    batch(c, "damage3-2-hash-file-too-few-numbers", base(hashfile="\n".join(good.split("\n")[:1000])), DAMAGED_HASH, status=FAILED)
    batch(c, "damage3-3-hash-file-names-a-record-not-there", base(hashfile=hashtext({1: 0, 46: 4})), DAMAGED_HASH, status=FAILED)
    batch(c, "damage3-4-hash-file-empty", base(hashfile=""), DAMAGED_HASH, status=FAILED)


def proposal(head, key, desc, lemma):
    return "\n%20s  %10s  %-10s  %10s  " % (head, key, desc, lemma)


CUT = "\nSłownik BAZA/slow98.kep jest ucięty - część hasła na końcu pominięta\n"


def dictionary_file(c):
    # Out of order: reported at the opening; the bisection finds (kot, m2),
    # which it meets first, and misses (kot, m1).
    swapped = dictionary([("kot", "m2"), ("kot", "m1")])
    batch(c, "damage4-1-dictionary-out-of-order", base(dict_=swapped),
          OPENED + "\nSłownik BAZA/slow98.kep nie jest uporządkowany - nie wszystkie hasła zostaną znalezione\n" +
          counts(4, 0, 3),
          "kota %\n{{(D.lp) < kot(m2::)+ } }%\n" + "koty " + EMPTY + "kot " + EMPTY + "kote\n" + EMPTY,
          "koty\nkot\nkote\n")
    # Records without a NUL: the second runs to its 47th byte, its additions
    # cut to 15 characters; the third is one headword of 47 letters, cut to
    # 46. Nothing is read past a record.
    nonul = DICT[:47] + b"kot m2 " + b"x" * 40 + b"z" * 47
    batch(c, "damage4-2-dictionary-records-without-nul", base(dict_=nonul), "Liczba hasel = 3\n" + counts(1, 0, 0),
          "kota\n%\n{{(D.lp) < kot(m1::)+ }%\n{(D.lp) < kot(m2::" + "x" * 15 + ")+ } }%\n", "", text="kota\n")
    # A size that is not a multiple of 47: the part record at the end is no
    # record, which the opening reports. With no whole backup beside it, a
    # confirmation merges the whole records and the new pair; the backup
    # keeps the old file as it was.
    cut = dictionary([("kot", "m2")]) + b"kot m3\0\0\0"
    files = base(dict_=cut)
    c("damage4-3-dictionary-with-a-part-record", BANNER + P + m3() + "Jest słownik - moment ...\nLiczba hasel = 1\n" +
      CUT + PA + m3(p=True, b=True) + PA + ":koty\n" + PA + " ? \n\nPropozycje:  y - to, CR - szukaj dalej\n" +
      proposal("kot", "-y", "m1 M.lm", "-") + "-OK\n" + PA + BYE + P + BYE,
      stdin="a\nb\nk\nkoty\na\ny\n/\n/\n", before=files,
      after=dict(files, **LOCK, **{"BAZA/slow98.kep": DICT, "BAZA/slownik.bak": cut,
                                   "wyniki.kep": "koty\n" + EMPTY, "brak$$$.kep": "koty\n"}))


BUILD = ("czytanie ze zbioru     : BAZA/baza.x\n"
         "pisanie do zbioru      : BAZA/baza.kep\n")
HASH = "tablica hash w zbiorze : BAZA/baza.hsh\n"


def source(c):
    # A NUL ends what a physical line gives its logical line: the first
    # line loses its last two separators and is reported, the fourth only
    # its example form. A line that begins with NUL, or with high bytes,
    # opens no logical line. Bytes 0x80 to 0xFF are taken over unchanged
    # into the second line's record (slot 256: only the first byte of its
    # two-byte key counts).
    src = (b";-a;m1 D.lp\0;-;kota/\n"
           b";\xff\xb1;\x80 \xa1;\xfe;\xe9x/\n"
           b"\0;-a;m1 D.lp;-;kota/\n"
           b";-y;m1 M.lm;-;ko\0ty/\n"
           b"\x80\x81\x82/\n"
           b";C;m1 M.lp;C;kot/\n")
    high = record(1, 1, 0, 0, b"\xff\xb1".decode(ENC), b"\x80 \xa1".decode(ENC), b"\xfe".decode(ENC))
    c("damage5-1-base-source-with-nul-and-high-bytes", BANNER + P + m2(False) + PB + BUILD +
      "\nUsterka w budowie wiersza 1 ;-a;m1 D.lp\n" + HASH + PB + P + BYE,
      stdin="b\nd\n/\n/\n", before={"BAZA/baza.x": src},
      after=dict(LOCK, **{"BAZA/baza.x": src, "BAZA/baza.kep": high + REC[3] + REC[0],
                          "BAZA/baza.hsh": hashtext({256: 0, hashkey("-y"): 1, hashkey("C"): 2})}))


def text(c):
    # NUL, 0xFF and control bytes inside a word are left out of it; the
    # carriage return ends kota; the note opened at the end is closed in the
    # echo, and its "=" skips the empty word it came with. Standard error
    # names the line where the note opened.
    t = b"\0\xff\x01kot\x80a\r\n[=\0"
    batch(c, "damage6-1-text-of-control-and-high-bytes", base(), OPENED + counts(2, 1, 0),
          b"\0\xff\x01kot\x80a" + KOTA2.encode(ENC) + b"\n[=\0]\n" + EMPTY.encode(ENC), "", text=t,
          stderr='kep99: dane.kep:2: notatka "[" nie jest zamknięta: reszta tekstu jest czytana jako notatka\n')


def directories(c):
    # Names taken by directories, which even root cannot write as files.
    # The dictionary a directory: it cannot be read, the text is not
    # analysed without it, the run has failed, and no dictionary is made in
    # its place.
    files = dict(base(), **{"BAZA/slow98.kep/x": ""})
    del files["BAZA/slow98.kep"]
    batch(c, "damage7-1-dictionary-is-a-directory", files, "\nNie mogę otworzyć słownika BAZA/slow98.kep\n",
          status=FAILED, stderr="kep99: Is a directory\n")
    files = dict(base(), **{"BAZA/baza.kep/x": ""})
    del files["BAZA/baza.kep"]
    batch(c, "damage7-2-record-file-is-a-directory", files, "\nBaza jest niedostępna!\n" + OPENED, status=FAILED,
          stderr="kep99: Is a directory\n")
    # The backup's name taken: leaving the analyser after a confirmation
    # cannot rotate, says so, and the dictionary stays as it was.
    files = dict(base(), **{"BAZA/slownik.bak/x": ""})
    c("damage7-3-backup-name-is-a-directory", BANNER + P + m3() + "Jest słownik - moment ...\n" + OPENED + PA +
      m3(p=True, b=True) + PA + ":psy\n" + PA + " ? \n\nPropozycje:  y - to, CR - szukaj dalej\n" +
      proposal("ps", "-y", "m1 M.lm", "-") + "-OK\n" + PA + BYE +
      "\nNie mogę przenieść słownika BAZA/slow98.kep do BAZA/slownik.bak\n" + P + BYE,
      stdin="a\nb\nk\npsy\na\ny\n/\n/\n", before=files,
      after=dict(files, **LOCK, **{"wyniki.kep": "psy\n" + EMPTY, "brak$$$.kep": "psy\n"}))
    # The hash file's name taken during a build: the index cannot be
    # written, so the new records do not take the place of the old base
    # either (here: none); the dictionary is still merged.
    files = {"BAZA/baza.x": SRC, "BAZA/baza.hsh/x": ""}
    c("damage7-4-hash-file-name-is-a-directory-in-a-build", BANNER + P + m2(False) + PB + m2(True) + PB + BUILD +
      "Nowy słownik\n" + "nie moge otworzyc zbioru BAZA/baza.hsh do pisania\n" + PB + P + BYE,
      stdin="b\nb\nd\n/\n/\n", before=files,
      after=dict(files, **LOCK, **{"BAZA/slow98.kep": dictionary([("kot", "m1"), ("kot", "m2")])}))


def leftovers(c):
    # The dictionary as a commit killed between its two renames leaves it:
    # the new one only in slow98.tmp, the old one in the backup. The filter
    # puts it in place under the base lock and confirms from it; the batch
    # run does the same, and says so.
    old = dictionary([("kot", "m1")])
    files = dict(base(), **{"BAZA/slow98.tmp": DICT, "BAZA/slownik.bak": old})
    del files["BAZA/slow98.kep"]
    put = dict(files, **LOCK, **{"BAZA/slow98.kep": DICT})
    del put["BAZA/slow98.tmp"]
    both = "kota\tkot\tD.lp\tm1\t\t+\t1\t0\t4\nkota\tkot\tD.lp\tm2\t\t+\t1\t0\t4\n\n"
    c("damage8-1-filter-dictionary-left-in-the-temporary-file", both, cmd="-t\n", stdin="kota\n", before=files,
      after=put)
    c("damage8-2-batch-dictionary-left-in-the-temporary-file",
      "\nSłownik BAZA/slow98.kep odtworzony z przerwanego zapisu\n" + OPENED + counts(1, 0, 0), cmd="-b\n",
      before=dict(files, **{"dane.kep": "kota\n"}),
      after=dict(put, **{"dane.kep": "kota\n", "wyniki.kep": "kota\n" + KOTA2, "brak$$$.kep": ""}))
    # A temporary file beside the dictionary is a merge that never reported
    # success: the filter reads the dictionary and leaves it for the next
    # writer.
    files = dict(base(), **{"BAZA/slow98.tmp": old[:20]})
    c("damage8-3-filter-temporary-file-beside-the-dictionary", both, cmd="-t\n", stdin="kota\n", before=files,
      after=files)
    # The dictionary missing while its backup is there: its pairs are in the
    # backup, and a new dictionary would replace it. Neither the filter nor
    # a batch run goes on, and nothing is made.
    files = dict(base(), **{"BAZA/slownik.bak": DICT})
    del files["BAZA/slow98.kep"]
    only = ("\nNie mogę otworzyć słownika BAZA/slow98.kep - jest tylko jego poprzednia wersja BAZA/slownik.bak: "
            "przywróć ją (kep99 --restore-dictionary) albo usuń\n")
    c("damage8-4-filter-dictionary-missing-beside-its-backup", "", cmd="-t\n", stdin="kota\n", status=FAILED,
      stderr=only + "kep99: No such file or directory\n", before=files, after=files)
    batch(c, "damage8-5-batch-dictionary-missing-beside-its-backup", files, only, status=FAILED,
          stderr="kep99: No such file or directory\n")
    # A dictionary that cannot be read: the filter fails with the cause.
    files = dict(base(), **{"BAZA/slow98.kep/x": ""})
    del files["BAZA/slow98.kep"]
    c("damage8-6-filter-dictionary-is-a-directory", "", cmd="-t\n", stdin="kota\n", status=FAILED,
      stderr="\nNie mogę otworzyć słownika BAZA/slow98.kep\nkep99: Is a directory\n", before=files, after=files)
    # The restore that those messages advise: the backup put back under
    # the lock (beside a dictionary cut short, or in place of a missing
    # one); the backup stays. Without a whole backup nothing changes.
    cut = DICT[:-5]
    for name, files in (("beside-a-cut-dictionary", dict(base(), **{"BAZA/slow98.kep": cut, "BAZA/slownik.bak": DICT})),
                        ("of-a-missing-dictionary", only_backup(DICT))):
        c("damage8-7-restore-dictionary-" + name,
          "\nSłownik BAZA/slow98.kep przywrócony z BAZA/slownik.bak (%d haseł)\n" % (len(DICT) // 47),
          cmd="--restore-dictionary\n", before=files,
          after=dict(files, **LOCK, **{"BAZA/slow98.kep": DICT}))
    for name, files in (("without-a-backup", base()), ("from-a-cut-backup", dict(base(), **{"BAZA/slownik.bak": cut}))):
        message = ("\nBrak poprzedniej wersji słownika BAZA/slownik.bak\n" if name == "without-a-backup" else
                   "\nPoprzednia wersja słownika BAZA/slownik.bak nie jest cała - słownik bez zmian\n")
        c("damage8-8-restore-dictionary-" + name, message, cmd="--restore-dictionary\n", status=FAILED,
          stderr="kep99: No such file or directory\n" if name == "without-a-backup" else None, before=files,
          after=dict(files, **LOCK))


def only_backup(d):
    files = dict(base(), **{"BAZA/slownik.bak": d})
    del files["BAZA/slow98.kep"]
    return files


def main():
    c = writer("damage")
    record_file(c)
    links(c)
    hash_file(c)
    dictionary_file(c)
    source(c)
    text(c)
    directories(c)
    leftovers(c)


main()
