#!/usr/bin/env python3
"""Runs one text through kep99 with an imported base and through the
lexicon's own lookup, and reports how far they agree.

    python3 importer/compare.py [--kep99 PATH] [--top N] BASEDIR TEXT

BASEDIR is a base directory made by tools/lexicon.sh (baza.kep, baza.hsh,
slow98.kep, legenda.txt, and lexicon/ with the compiled lookup program);
TEXT a text in UTF-8 or ISO-8859-2.

The text is cut into words as kep99's word reader cuts it (runs between
blanks and line ends, lower case, only ASCII and Polish letters kept; words
of more than 30 letters are left out), and the words are analysed by
`kep99 -b` one a line, with proposals off, so that only the interpretations
confirmed by the dictionary count. Each interpretation's grammatical
characteristic is turned back into the lexicon's tag through legenda.txt.
The lexicon's side is its lookup of the same word as written, with its first
letter capitalised and in capitals (kep99 sees every word in lower case),
lemmas in lower case.

Reported, over the running words: how many the lexicon knows and how many of
those kep99 recognises (coverage), the recall and precision of kep99's
(lemma, tag) sets against the lexicon's, the words kep99 interprets though
the lexicon does not know them, the speed and peak memory of the kep99 run,
and the most frequent disagreements.
"""

import argparse
import collections
import os
import re
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
JARS = ["morfologik-stemming.jar", "morfologik-fsa.jar", "morfologik-polish.jar", "hppc.jar"]
POLISH = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"
LOWER = str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZĄĆĘŁŃÓŚŹŻ", "abcdefghijklmnopqrstuvwxyząćęłńóśźż")
LETTERS = set("abcdefghijklmnopqrstuvwxyz" + POLISH[:9])
ENTRY = re.compile(r"\{([^{}]*?)\(([^()]*)\) < (.*?)\(([^()]*?)::([^()]*)\)([+-]) \}")


def read_text(path):
    data = open(path, "rb").read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("iso-8859-2")


def words_of(text):
    """The words as the word reader gives them, and the count of overlong ones."""
    words, long_ = [], 0
    for chunk in text.split():
        w = "".join(c for c in chunk.translate(LOWER) if c in LETTERS)
        if not w:
            continue
        if len(w) > 30:
            long_ += 1
            continue
        words.append(w)
    return words, long_


def run_kep99(kep99, basedir, words, work):
    with open(os.path.join(work, "tekst.kep"), "wb") as f:
        for w in words:
            f.write(w.encode("iso-8859-2") + b"\n")
    env = dict(os.environ, KEP=basedir.rstrip("/") + "/")
    start = time.monotonic()
    done = subprocess.run([kep99, "-b", "tekst.kep"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    secs = time.monotonic() - start
    peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if done.returncode != 0:
        sys.exit("kep99 ended with status %d:\n%s" % (done.returncode, done.stdout.decode("iso-8859-2")))
    return secs, peak_kib


def parse_results(path, words):
    """kep99's (lemma, gram) pairs for each word, in order."""
    lines = open(path, "rb").read().decode("iso-8859-2").split("\n")
    out, i = [], 0
    for w in words:
        if lines[i] != w or lines[i + 1] != "%":
            sys.exit("wyniki.kep: unexpected text at line %d for the word %r" % (i + 1, w))
        i += 2
        block = []
        while True:
            line = lines[i]
            i += 1
            block.append(line)
            if line == "{ }%" or line.endswith(" } }%") or line == "}%":
                break
        pairs = set()
        for split, gram, lemma, desc, extra, mark in ENTRY.findall("\n".join(block)):
            if mark == "+":
                pairs.add((lemma, gram))
        out.append(pairs)
    return out


def lexicon_lookup(classpath, words):
    unique = sorted(set(words))
    done = subprocess.run(["java", "-cp", classpath, "Lexicon", "lookup"], input="\n".join(unique) + "\n",
                          capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0:
        sys.exit("the lexicon's lookup failed:\n" + done.stderr)
    ref = {}
    for line in done.stdout.split("\n"):
        if not line:
            continue
        f = line.split("\t")
        ref[f[0]] = {(f[j], f[j + 1]) for j in range(1, len(f) - 1, 2)}
    return ref


def legend(basedir):
    grams = {}
    with open(os.path.join(basedir, "legenda.txt"), encoding="iso-8859-2") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if p[0] == "g" and len(p) == 3:
                grams[p[1]] = p[2]
    return grams


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kep99", default=os.path.join(HERE, "..", "build", "kep99"))
    ap.add_argument("--top", type=int, default=15)
    ap.add_argument("basedir")
    ap.add_argument("text")
    a = ap.parse_args()
    basedir = os.path.abspath(a.basedir)
    classpath = ":".join([os.path.join(basedir, "lexicon")] + [os.path.join("/usr/share/java", j) for j in JARS])

    words, overlong = words_of(read_text(a.text))
    if not words:
        sys.exit("no words in " + a.text)
    grams = legend(basedir)
    with tempfile.TemporaryDirectory(prefix="kep99-compare-") as work:
        secs, peak_kib = run_kep99(os.path.abspath(a.kep99), basedir, words, work)
        kep = parse_results(os.path.join(work, "wyniki.kep"), words)
    ref = lexicon_lookup(classpath, words)

    known = recognised = both = 0
    hit = in_ref = in_kep = 0
    unknown_interpreted = 0
    missing, extra = collections.Counter(), collections.Counter()
    for w, kp in zip(words, kep):
        k = {(lemma, grams.get(g, g)) for lemma, g in kp}
        r = ref.get(w, set())
        if k:
            recognised += 1
        if not r:
            if k:
                unknown_interpreted += 1
                for p in k:
                    extra[(w,) + p + ("lexicon: unknown word",)] += 1
            continue
        known += 1
        if k:
            both += 1
        hit += len(k & r)
        in_ref += len(r)
        in_kep += len(k)
        for p in r - k:
            missing[(w,) + p] += 1
        for p in k - r:
            extra[(w,) + p] += 1

    n = len(words)
    print("text:                 %s, %d bytes" % (a.text, os.path.getsize(a.text)))
    print("words:                %d (%d distinct; %d longer than 30 letters left out)" % (n, len(set(words)), overlong))
    print("kep99 run:            %.2f s, %.0f words/s, peak memory %d KiB" % (secs, n / secs if secs else 0, peak_kib))
    print("known to the lexicon: %d (%.2f%%)" % (known, 100.0 * known / n))
    print("recognised by kep99:  %d (%.2f%%)" % (recognised, 100.0 * recognised / n))
    print("coverage:             %.2f%% of the words the lexicon knows" % (100.0 * both / known if known else 0))
    print("recall:               %.2f%% (%d of %d lexicon pairs)" % (100.0 * hit / in_ref if in_ref else 0, hit, in_ref))
    print("precision:            %.2f%% (%d of %d kep99 pairs)" % (100.0 * hit / in_kep if in_kep else 0, hit, in_kep))
    print("interpreted by kep99, unknown to the lexicon: %d words" % unknown_interpreted)
    for title, counter in (("missing in kep99", missing), ("only in kep99", extra)):
        print("\nmost frequent pairs %s (count, word, lemma, tag):" % title)
        for key, c in counter.most_common(a.top):
            print("  %6d  %s" % (c, "  ".join(key)))


if __name__ == "__main__":
    main()
