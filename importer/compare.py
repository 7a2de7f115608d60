#!/usr/bin/env python3
"""Runs one text through kep99 with an imported base and through the
lexicon's own lookup, and reports how far they agree, token by token, as a
user of each would see it.

    python3 importer/compare.py [--kep99 PATH] [--top N] [--whole] BASEDIR TEXT

BASEDIR is a base directory made by tools/lexicon.sh (baza.kep, baza.hsh,
slow98.kep, legenda.txt, and lexicon/ with the compiled lookup program);
TEXT a text in ISO-8859-2 (or UTF-8, turned into ISO-8859-2 for kep99).

Tokens. The text is read as kep99's batch analysis reads it: word by word
as its word reader cuts them (a word ends at a blank, a line end, '%' or
'['; inside it everything but letters is left out; at most 30 letters),
comments ('%' to the line end) and notes ('[' to ']') left out, and so are
the words whose note marks them not to be analysed ([=], [/], [+], [$]).
A token's written form is its text from its first letter to its last.

kep99's side: the (headword, tag) pairs of its confirmed interpretations
(proposals off), each grammatical characteristic turned back into the
lexicon's tag through legenda.txt, '~' in a headword read as the blank it
stands for. By default kep99 analyses each distinct word once, one a line
(its analysis of a word does not depend on the text around it); with
--whole it analyses the text itself, and its results file is read back
block by block against the words read here.

The lexicon's side: its lookup of the token as written, and of the token in
lower case only when the written form is unknown (as the lexicon's own tool
looks words up), lemmas in lower case.

Reported, for all tokens and split by lower-case, capitalised and other
tokens: the tokens the lexicon knows, the share of them kep99 recognises,
the recall and precision of kep99's (headword, tag) pairs against the
lexicon's, and the share of known tokens where both give the same set of
pairs; the peak memory of kep99 itself (not of this script) and its speed;
then the pairs in which they disagree, grouped by cause, most frequent
first.
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
JARS = ["morfologik-stemming.jar", "morfologik-fsa.jar", "morfologik-polish.jar", "hppc.jar"]
WORD = 30  # letters the word reader keeps
ENTRY = re.compile(rb"\{([^{}]*?)\(([^()]*)\) < (.*?)\(([^()]*?)::([^()]*)\)([+-]) \}(%\n| )")
CAP = 30  # interpretations kep99 keeps for a word

# The word reader's letters (ISO-8859-2 bytes): ASCII, and the Polish capitals
# with their small letters.
POLISH_PAIRS = {0xA1: 0xB1, 0xC6: 0xE6, 0xCA: 0xEA, 0xA3: 0xB3, 0xD1: 0xF1, 0xD3: 0xF3, 0xA6: 0xB6, 0xAC: 0xBC,
                0xAF: 0xBF}
SMALL = {}
for c in range(256):
    if ord("A") <= c <= ord("Z"):
        SMALL[c] = c + 32
    elif ord("a") <= c <= ord("z"):
        SMALL[c] = c
for big, small in POLISH_PAIRS.items():
    SMALL[big] = small
    SMALL[small] = small


class Token:
    __slots__ = ("word", "written")

    def __init__(self, word, written):
        self.word, self.written = word, written


class Call:
    """One call of the word reader and what the file analysis does with it:
    echo is what the reader writes into the results file, token the word
    analysed (None when no word is), block whether a block follows the echo,
    skipped whether the word is skipped for its note, aside the text of the
    comment or note read in this call."""
    __slots__ = ("echo", "token", "block", "skipped", "aside")


def read_words(data):
    """The word reader over the text bytes, call by call (Call objects)."""
    i, n = 0, len(data)
    pushed = False  # a '%' pushed back for the next call
    ends = (-1, 10, 13, ord("%"), ord("["))

    def getc():
        nonlocal i, pushed
        if pushed:
            pushed = False
            return ord("%")
        if i >= n:
            return -1
        i += 1
        return data[i - 1]

    def read_to(stops, keep_stop, *into):
        """Reads up to the first of stops (kept in into when keep_stop) or
        the end of input, appending what it reads to each of into; returns
        the last character read, -1 at the end of input."""
        while True:
            c = getc()
            if c == -1 or (c in stops and not keep_stop):
                return c
            for b in into:
                b.append(c)
            if c in stops:
                return c

    while True:
        echo, word, note, aside = bytearray(), bytearray(), bytearray(), bytearray()
        first = last = None  # positions of the first and the last letter
        end_of_input = overlong = False
        while True:
            at = i
            c = getc()
            if len(word) == WORD and c not in ends and c != 32:
                overlong = True
                break
            if c != -1 and not (c == 13 and word):
                echo.append(c)
            if c in ends or (c == 32 and word):
                break
            small = SMALL.get(c)
            if small is not None:
                word.append(small)
                if first is None:
                    first = at
                last = at
        if overlong:  # the rest of the word is passed over
            echo += b"<-" + bytes([c])
            c = read_to((10, 13, 32, ord("["), ord("%")), True, echo)
        if c == ord("%") and word:
            pushed = True  # the comment is read by the next call
        elif c == ord("%"):
            c = read_to((10, 13), True, echo, aside)
        elif c == ord("["):
            c = read_to((ord("]"),), False, note, echo)
            echo += b"]\n"
            aside += note
        end_of_input = end_of_input or c == -1
        call = Call()
        call.echo, call.aside = bytes(echo), bytes(aside)
        call.skipped = note[:1] in (b"/", b"=", b"+", b"$")
        call.block = call.skipped or bool(word)
        call.token = None
        if word and not call.skipped:
            call.token = Token(bytes(word), data[first:last + 1].decode("iso-8859-2"))
        yield call
        if end_of_input:
            return


def spelling(written):
    """lower, capitalised or other: the case of a token's written form."""
    letters = [c for c in written if c.isalpha()]
    if not letters:
        return "lower"
    w = "".join(letters)
    if w == w.lower():
        return "lower"
    if w[0].isupper() and w[1:] == w[1:].lower():
        return "capitalised"
    return "other"


def variants(written):
    """The spellings of a written form that the causes of disagreements are
    looked for in."""
    low = written.lower()
    cap = low[:1].upper() + low[1:]
    return [written, low, cap, written.upper()]


def run_kep99(kep99, basedir, text_bytes, work):
    """Runs kep99 -b over the text; returns its time, its peak memory (KiB,
    of kep99 itself) and its results file."""
    with open(os.path.join(work, "tekst.kep"), "wb") as f:
        f.write(text_bytes)
    env = dict(os.environ, KEP=basedir.rstrip("/") + "/")
    timer = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None
    cmd = [kep99, "-b", "tekst.kep"]
    peak_file = os.path.join(work, "peak")
    if timer:
        cmd = [timer, "-f", "%M", "-o", peak_file] + cmd
    start = time.monotonic()
    proc = subprocess.Popen(cmd, cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    peak = 0
    if not timer:  # no time(1): the high-water mark of kep99's own memory, read while it runs
        status = "/proc/%d/status" % proc.pid
        while proc.poll() is None:
            try:
                for line in open(status):
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
            except OSError:
                pass
            time.sleep(0.05)
    out = proc.communicate()[0]
    secs = time.monotonic() - start
    if proc.returncode != 0:
        sys.exit("kep99 ended with status %d:\n%s" % (proc.returncode, out.decode("iso-8859-2")))
    if timer:
        peak = int(open(peak_file).read().split()[-1])
    return secs, peak, open(os.path.join(work, "wyniki.kep"), "rb").read(), out


def parse_block(res, pos):
    """The block at res[pos:]: its entries (split, gram, headword, mark) and
    the position after it."""
    if not res.startswith(b"%\n{", pos):
        return None, pos
    pos += 3
    if res.startswith(b" }%\n", pos):
        return [], pos + 4
    entries = []
    while True:
        m = ENTRY.match(res, pos)
        if not m:
            return None, pos
        entries.append((m.group(1), m.group(2), m.group(3), m.group(6)))
        pos = m.end()
        if m.group(7) == b" ":
            if not res.startswith(b"}%\n", pos):
                return None, pos
            return entries, pos + 3


def kep_pairs(entries, grams):
    pairs, splits = set(), set()
    for split, gram, lemma, mark in entries:
        if mark != b"+":
            continue
        p = (lemma.decode("iso-8859-2").replace("~", " "), grams.get(gram.decode("iso-8859-2"), gram.decode("iso-8859-2")))
        pairs.add(p)
        if split:
            splits.add(p)
    return pairs, splits, len(entries)


def analyse_distinct(kep99, basedir, tokens, grams, work):
    words = sorted({t.word for t in tokens})
    text = b"".join(w + b"\n" for w in words)
    secs, peak, res, out = run_kep99(kep99, basedir, text, work)
    result, pos = {}, 0
    for w in words:
        if not res.startswith(w + b"\n", pos):
            sys.exit("wyniki.kep: unexpected text at byte %d for the word %r" % (pos, w))
        entries, pos = parse_block(res, pos + len(w) + 1)
        if entries is None:
            sys.exit("wyniki.kep: no block at byte %d for the word %r" % (pos, w))
        result[w] = kep_pairs(entries, grams)
    return [result[t.word] for t in tokens], secs, peak, len(words)


def analyse_whole(kep99, basedir, data, grams, work):
    secs, peak, res, out = run_kep99(kep99, basedir, data, work)
    kep, pos = [], 0
    counted = 0
    for call in read_words(data):
        if not res.startswith(call.echo, pos):
            sys.exit("wyniki.kep: the echo of the text differs at byte %d from the word reader's here" % pos)
        pos += len(call.echo)
        if not call.block:
            continue
        counted += 1
        entries, pos = parse_block(res, pos)
        if entries is None:
            sys.exit("wyniki.kep: no block at byte %d" % pos)
        if call.token is not None:
            kep.append(kep_pairs(entries, grams))
    m = re.search(rb"Zanalizowano (\d+) form", out)
    if m and int(m.group(1)) != counted:
        sys.exit("kep99 counted %s words, the word reader here %d" % (m.group(1).decode(), counted))
    return kep, secs, peak, None


def lexicon_lookup(classpath, spellings):
    unique = sorted(set(spellings))
    done = subprocess.run(["java", "-cp", classpath, "Lexicon", "lookup"], input="\n".join(unique) + "\n",
                          capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0:
        sys.exit("the lexicon's lookup failed:\n" + done.stderr)
    ref = {}
    for line in done.stdout.split("\n"):
        if not line:
            continue
        f = line.split("\t")
        ref[f[0]] = {(f[j].lower(), f[j + 1]) for j in range(1, len(f) - 1, 2)}
    return ref


def legend(basedir):
    grams = {}
    with open(os.path.join(basedir, "legenda.txt"), encoding="iso-8859-2") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if p[0] == "g" and len(p) == 3:
                grams[p[1]] = p[2]
    return grams


def holdable(lemma):
    """Whether kep99 can hold the lemma as a headword."""
    try:
        b = lemma.encode("iso-8859-2")
    except UnicodeEncodeError:
        return False
    return 0 < len(b) <= 30 and not any(c in b for c in b";>/%+")


NAMES = {"lower": "a lower-case", "capitalised": "a capitalised", "other": "an upper- or mixed-case"}


def cause_extra(tok, pair, splits, look):
    low = tok.written.lower()
    kind = spelling(tok.written)
    if pair in splits:
        return "a special ending cut off the word"
    if low.startswith("naj") and any(pair in look(v) for v in variants(tok.written[3:])):
        return "the superlative rule (the word without 'naj')"
    if kind == "lower":
        if any(pair in look(v) for v in variants(tok.written)[2:]):
            return "case: a lower-case word gets a capitalised or upper-case spelling's pair"
    else:
        if pair in look(low):
            return "case: %s word gets the lower-case spelling's pair" % NAMES[kind]
        if any(pair in look(v) for v in variants(tok.written)[1:]):
            return "case: %s word gets another capitalised or upper-case spelling's pair" % NAMES[kind]
    return "other"


def cause_missing(tok, pair, count, look, from_written):
    if count >= CAP:
        return "the %d-interpretation cap" % CAP
    if " " in pair[0]:
        return "a headword with a blank"
    if not holdable(pair[0]):
        return "a headword kep99 cannot hold"
    if "-" in tok.written:
        return "a hyphenated form"
    if from_written and spelling(tok.written) != "lower" and pair not in look(tok.written.lower()):
        return "case: the lexicon has the word as written, kep99 reads it in lower case"
    return "other"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kep99", default=os.path.join(HERE, "..", "build", "kep99"))
    ap.add_argument("--top", type=int, default=8)
    ap.add_argument("--whole", action="store_true", help="analyse the text itself, not its distinct words")
    ap.add_argument("basedir")
    ap.add_argument("text")
    a = ap.parse_args()
    basedir = os.path.abspath(a.basedir)
    classpath = ":".join([os.path.join(basedir, "lexicon")] + [os.path.join("/usr/share/java", j) for j in JARS])

    raw = open(a.text, "rb").read()
    try:
        data = raw.decode("utf-8").encode("iso-8859-2", errors="replace")
    except UnicodeDecodeError:
        data = raw
    tokens, skipped, aside = [], 0, 0
    for call in read_words(data):
        if call.token is not None:
            tokens.append(call.token)
        skipped += call.skipped
        aside += sum(1 for chunk in call.aside.split() if any(c in SMALL for c in chunk))
    if not tokens:
        sys.exit("no words in " + a.text)
    grams = legend(basedir)
    kep99 = os.path.abspath(a.kep99)
    with tempfile.TemporaryDirectory(prefix="kep99-compare-") as work:
        if a.whole:
            kep, secs, peak, analysed = analyse_whole(kep99, basedir, data, grams, work)
        else:
            kep, secs, peak, analysed = analyse_distinct(kep99, basedir, tokens, grams, work)

    spellings = []
    for t in tokens:
        spellings += variants(t.written)
        if t.written.lower().startswith("naj"):
            spellings += variants(t.written[3:])
    lex = lexicon_lookup(classpath, [s for s in spellings if s and "\n" not in s])
    look = lambda s: lex.get(s, set())

    kinds = ["all", "lower", "capitalised", "other"]
    fig = {k: collections.Counter() for k in kinds}
    extra, missing = collections.defaultdict(collections.Counter), collections.defaultdict(collections.Counter)
    unknown = collections.Counter()
    for t, (k, splits, count) in zip(tokens, kep):
        r = look(t.written)
        from_written = bool(r)
        if not r:
            r = look(t.written.lower())
        for kind in ("all", spelling(t.written)):
            c = fig[kind]
            c["tokens"] += 1
            if not r:
                c["unknown_interpreted"] += bool(k)
                continue
            c["known"] += 1
            c["recognised"] += bool(k)
            c["hit"] += len(k & r)
            c["ref"] += len(r)
            c["kep"] += len(k)
            c["same"] += k == r
        if not r:
            for p in k:
                unknown[(t.written, p[0], p[1])] += 1
            continue
        for p in k - r:
            extra[cause_extra(t, p, splits, look)][(t.written, p[0], p[1])] += 1
        for p in r - k:
            missing[cause_missing(t, p, count, look, from_written)][(t.written, p[0], p[1])] += 1

    def pct(x, y):
        return "%.2f%%" % (100.0 * x / y) if y else "-"

    print("text:      %s, %d bytes" % (a.text, len(raw)))
    print("tokens:    %d words as the batch analysis reads them (%d distinct in lower case); left out: %d words"
          " skipped for their note, %d words inside comments and notes"
          % (len(tokens), len({t.word for t in tokens}), skipped, aside))
    what = "the text itself" if a.whole else "%d distinct words, one a line" % analysed
    n = len(tokens) if a.whole else analysed
    print("kep99 run: %s: %.1f s, %.0f words/s, peak memory of kep99 %d KiB"
          % (what, secs, n / secs if secs else 0, peak))
    print()
    print("%-44s %12s %12s %12s %12s" % ("", "all", "lower case", "capitalised", "other"))
    rows = [("tokens", lambda c: str(c["tokens"])),
            ("known to the lexicon", lambda c: "%d" % c["known"]),
            ("known words recognised by kep99", lambda c: pct(c["recognised"], c["known"])),
            ("(headword, tag) recall", lambda c: pct(c["hit"], c["ref"])),
            ("(headword, tag) precision", lambda c: pct(c["hit"], c["kep"])),
            ("same set of readings", lambda c: pct(c["same"], c["known"])),
            ("pairs: lexicon / kep99 / both", lambda c: "%d/%d/%d" % (c["ref"], c["kep"], c["hit"])),
            ("unknown to the lexicon, interpreted by kep99", lambda c: str(c["unknown_interpreted"]))]
    for title, f in rows:
        print("%-44s %12s %12s %12s %12s" % ((title,) + tuple(f(fig[k]) for k in kinds)))
    for title, groups in (("pairs only kep99 gives", extra), ("pairs kep99 misses", missing)):
        total = sum(sum(c.values()) for c in groups.values())
        print("\n%s: %d, by cause (count, token as written, headword, tag):" % (title, total))
        for cause, c in sorted(groups.items(), key=lambda kv: -sum(kv[1].values())):
            print("  %6d  %s" % (sum(c.values()), cause))
            for (w, lemma, tag), m in c.most_common(a.top):
                print("          %6d  %s  %s  %s" % (m, w, lemma, tag))
    print("\npairs kep99 gives to tokens the lexicon does not know: %d (count, token as written, headword, tag):"
          % sum(unknown.values()))
    for (w, lemma, tag), m in unknown.most_common(a.top):
        print("          %6d  %s  %s  %s" % (m, w, lemma, tag))


if __name__ == "__main__":
    main()
