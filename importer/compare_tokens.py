#!/usr/bin/env python3
"""Runs a UTF-8 text through kep99's token filter (kep99 -t) with an imported
base and compares every token, as written, with the lexicon's readings of
it; checks that the filter's tokens hold the whole text; and times the
filter.

    python3 importer/compare_tokens.py [--kep99 PATH] [--base DIR]
        [--text FILE | --words N] [--top N] [--runs N] [--sample N]
        [--case ARG] [-s]

DIR is a base directory made by tools/lexicon.sh (default the benchmarks'
base in the cache): its lexicon/triples.tsv is the lexicon's side, and its
lexicon/Lexicon.class the lexicon's own lookup, used only to cross-check
that the triples give what the lookup gives. The text is FILE (UTF-8, or
ISO-8859-2, turned into UTF-8 for kep99), or the first N words of real
prose that bench/corpus.sh makes (default 150,000).

The lexicon's reference for a token W. The readings (lemma, tag) of W as
written when the lexicon has that spelling; else those of its lower-case
spelling when the lexicon has that; else those of every spelling of the
lexicon that equals W but for case (hyphens and every other character
compared as they are). "Has a spelling" means the triples hold that form
byte for byte; the readings of a spelling are the (lemma, tag) pairs of its
triples, lemmas as the lexicon writes them. So "Kraków" is the lexicon's
"Kraków", "Mama" its "mama" unless it has "Mama" of its own, "KRAKÓW" its
"Kraków", and "e-mail" its "e-mail" (the filter gives a word joined by a
hyphen whole when its base knows it).

kep99's side: the (lemma, tag) pairs of a token's interpretations in the
filter's JSON Lines (--json). A token tagged interp (a sign) or dig (a
number) is not a word: those are counted apart. A word token kep99 tags ign
is one it does not recognise; a word the lexicon does not know should be
ign. With -s the clitic tokens cut off a word are counted apart, and must
lie inside their word.

Measured, for all word tokens and split by lower-case, capitalised (the
first letter a capital, the others small) and other tokens (capitals,
mixed): the tokens, those the lexicon knows, the share of these that kep99
recognises, the recall and precision of kep99's (lemma, tag) pairs against
the reference and the share of known tokens for which both give the same
set, lemmas compared in lower case; and the share of known tokens with a
pair right whose every right pair has its lemma in the lexicon's own case
(byte for byte). Then: the lower-case tokens beginning with "naj" that the
lexicon knows and whether kep99 gives them the lexicon's set of tags
(its degree); the words joined by "-" or "/" that the lexicon knows whole
but kep99 gives as parts; whether the tokens hold the text (no two share a
character, each is the characters [start, end) of its line, counted in code
points, and every character in none is a blank: Unicode white space and
the invisible U+200B and U+FEFF); the filter's speed (median of --runs
runs of kep99 -t, output to a file) and peak memory (of the kep99 process);
the agreement of the triples with the lexicon's lookup on a sample of the
tokens; and the pairs on which kep99 and the reference disagree, grouped by
cause, most frequent first.
"""

import argparse
import collections
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from compare import JARS, NAMES, spelling, variants  # noqa: E402
from compare import Token as BatchToken, cause_missing as batch_cause_missing  # noqa: E402

DEFAULT_BASE = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "kep99",
                            "lexicon-build-bench")
NOT_WORDS = ("interp", "dig")
TILDE = "a headword's blank written '~'"
POLISH = set("aąbcćdeęfghijklłmnńoóprsśtuwyzźżqvx")
POLISH |= {c.upper() for c in POLISH}
KINDS = ("all", "lower", "capitalised", "other")
TITLES = {"all": "all", "lower": "lower-case", "capitalised": "capitalised", "other": "other"}

# Blanks: Unicode white space, and the invisible U+200B and U+FEFF, which the
# filter reads as blanks too.
BLANKS = (set("\t\n\v\f\r \x85\xa0\u1680\u2028\u2029\u202f\u205f\u3000\u200b\ufeff")
          | {chr(c) for c in range(0x2000, 0x200b)})


class Token:
    """One token of the filter: its word as written, its place (line from 1,
    characters [start, end) of that line), whether it is a clitic cut off
    the word before it, and its interpretations as (lemma, tag, split)."""
    __slots__ = ("word", "line", "start", "end", "clitic", "readings")

    def __init__(self, word, line, start, end, clitic=False, readings=()):
        self.word, self.line, self.start, self.end = word, line, start, end
        self.clitic, self.readings = clitic, list(readings)

    @classmethod
    def from_dict(cls, t):
        """A token of the filter's JSON Lines, read with json.loads."""
        return cls(t["word"], t["line"], t["start"], t["end"], bool(t.get("clitic")),
                   [(r["lemma"], r["tag"], r["split"]) for r in t["interpretations"]])

    @classmethod
    def from_json(cls, row):
        return cls.from_dict(json.loads(row))

    def tag(self):
        return self.readings[0][1] if self.readings else ""


# ---------------------------------------------------------------------------
# Whether the tokens hold the text

class Places:
    """What check_places found: the faults by kind (a Counter), up to a few
    examples of each, and the characters, blanks and tokens counted."""

    def __init__(self):
        self.faults = collections.Counter()
        self.examples = collections.defaultdict(list)
        self.characters = self.blanks = self.tokens = 0

    def fault(self, kind, what, examples):
        self.faults[kind] += 1
        if len(self.examples[kind]) < examples:
            self.examples[kind].append(what)


def check_places(lines, tokens, examples=5):
    """Checks the places of tokens (Token, in the filter's order) against
    the text's lines (split at line feeds only, as the filter counts them).
    The kinds of fault: "not its text" (the characters at the place are not
    the word, or the line does not exist), "overlap" (a character in two
    tokens), "lost" (a character that is no blank in no token), "clitic
    outside its word" (not within the word token before it)."""
    found = Places()
    covered = [bytearray(len(line)) for line in lines]
    word = None
    for t in tokens:
        found.tokens += 1
        where = "line %d [%d, %d) %r" % (t.line, t.start, t.end, t.word)
        text = lines[t.line - 1][t.start:t.end] if 1 <= t.line <= len(lines) else None
        if t.start >= t.end or text != t.word:
            found.fault("not its text", "%s: the text there is %r" % (where, text), examples)
            continue
        if t.clitic:
            if word is None or word.line != t.line or not (word.start <= t.start and t.end <= word.end):
                found.fault("clitic outside its word", where, examples)
            continue
        word = t
        row = covered[t.line - 1]
        if any(row[t.start:t.end]):
            found.fault("overlap", where, examples)
        row[t.start:t.end] = b"\1" * (t.end - t.start)
    for n, (line, used) in enumerate(zip(lines, covered), 1):
        found.characters += len(line)
        for i, (c, u) in enumerate(zip(line, used)):
            if not u:
                if c in BLANKS:
                    found.blanks += 1
                else:
                    found.fault("lost", "line %d character %d: %r (U+%04X)" % (n, i, c, ord(c)), examples)
    return found


# ---------------------------------------------------------------------------
# The lexicon's side

def read_triples(lines, wanted):
    """The spellings of the lexicon whose lower case is in wanted, from
    triple lines (form TAB lemma TAB tag): {lower case: {spelling: set of
    (lemma, tag)}}."""
    found = {}
    for line in lines:
        tab = line.find("\t")
        form = line[:tab]
        low = form.lower()
        if low not in wanted:
            continue
        lemma, _, tag = line[tab + 1:].rstrip("\n").partition("\t")
        found.setdefault(low, {}).setdefault(form, set()).add((lemma, tag))
    return found


def reference(word, spellings):
    """The lexicon's readings of a token as written: (set of (lemma, tag),
    how they were found: "written", "lower", "other", or None when the
    lexicon does not know the token). spellings: the lexicon's spellings
    that equal the word but for case, {spelling: set of (lemma, tag)}."""
    if word in spellings:
        return spellings[word], "written"
    low = word.lower()
    if low in spellings:
        return spellings[low], "lower"
    if spellings:
        return set().union(*spellings.values()), "other"
    return set(), None


def lowered(pairs):
    return {(lemma.lower(), tag) for lemma, tag in pairs}


# ---------------------------------------------------------------------------
# Comparison

class Figures:
    def __init__(self):
        self.tokens = self.known = self.recognised = 0
        self.ref = self.kep = self.hit = self.same = 0
        self.with_hit = self.case_right = 0

    def add(self, known, recognised, ref, kep, hit, same, case):
        self.tokens += 1
        if not known:
            return
        self.known += 1
        self.recognised += recognised
        self.ref += ref
        self.kep += kep
        self.hit += hit
        self.same += same
        if case is not None:
            self.with_hit += 1
            self.case_right += case


def pct(part, whole):
    return "%.2f%%" % (100.0 * part / whole) if whole else "-"


def sup_to_com(tag):
    return tag.replace(":sup", ":com")


def kind_of_spelling(s):
    return {"lower": "lower-case", "capitalised": "capitalised", "other": "upper- or mixed-case"}[spelling(s)]


class Comparison:
    """The figures and the disagreements of the word tokens."""

    def __init__(self, lexicon):
        self.lexicon = lexicon  # {lower case: {spelling: pairs}}
        self.fig = {k: Figures() for k in KINDS}
        self.unknown = self.unknown_ign = 0
        self.unknown_read = collections.Counter()  # (word, lemma, tag) kep99 gives a word the lexicon lacks
        self.naj = self.naj_known = self.naj_same = 0
        self.naj_wrong = collections.Counter()
        self.extra = collections.defaultdict(collections.Counter)
        self.missing = collections.defaultdict(collections.Counter)
        self.case = collections.Counter()  # (word, kep99's lemma, the lexicon's lemma, tag)

    def spellings(self, word):
        return self.lexicon.get(word.lower(), {})

    def look(self, spelled):
        """The pairs (lemmas in lower case) of one spelling of the lexicon."""
        return lowered(self.spellings(spelled).get(spelled, ()))

    def add(self, t):
        kind = spelling(t.word)
        spellings = self.spellings(t.word)
        ref_exact, how = reference(t.word, spellings)
        self.naj += kind == "lower" and t.word.startswith("naj")
        known = how is not None
        recognised = t.tag() != "ign"
        kep_exact = {(lemma, tag) for lemma, tag, _ in t.readings} if recognised else set()
        if not known:
            self.unknown += 1
            self.unknown_ign += not recognised
            for lemma, tag in kep_exact:
                self.unknown_read[(t.word, lemma, tag)] += 1
            for k in ("all", kind):
                self.fig[k].add(False, recognised, 0, 0, 0, False, None)
            return
        ref, kep = lowered(ref_exact), lowered(kep_exact)
        hits = ref & kep
        case = None
        if hits:
            lemmas = collections.defaultdict(set)
            for lemma, tag in ref_exact:
                lemmas[(lemma.lower(), tag)].add(lemma)
            wrong = [(lemma, tag) for lemma, tag in kep_exact
                     if (lemma.lower(), tag) in hits and lemma not in lemmas[(lemma.lower(), tag)]]
            case = not wrong
            for k in {(lemma, "/".join(sorted(lemmas[(lemma.lower(), tag)]))) for lemma, tag in wrong}:
                self.case[(t.word,) + k] += 1
        for k in ("all", kind):
            self.fig[k].add(True, recognised, len(ref), len(kep), len(hits), ref == kep, case)
        if kind == "lower" and t.word.startswith("naj"):
            self.naj_known += 1
            tags = {tag for _, tag in kep}
            if tags == {tag for _, tag in ref}:
                self.naj_same += 1
            else:
                self.naj_wrong[t.word] += 1
        splits = {(lemma.lower(), tag) for lemma, tag, split in t.readings if split}
        for pair in kep - ref:
            self.extra[self.cause_extra(t, kind, pair, ref, splits, how)][(t.word,) + pair] += 1
        for pair in ref - kep:
            self.missing[self.cause_missing(t, pair, kep, recognised, how)][(t.word,) + pair] += 1

    def other_spellings(self, t, how):
        """The spellings the reference did not take its readings from."""
        if how == "written":
            return [s for s in self.spellings(t.word) if s != t.word]
        if how == "lower":
            return [s for s in self.spellings(t.word) if s != t.word.lower()]
        return []

    def cause_extra(self, t, kind, pair, ref, splits, how):
        if (pair[0].replace("~", " "), pair[1]) in ref:
            return TILDE
        if pair in splits:
            return "a special ending cut off the word"
        if t.word.lower().startswith("naj") and any(
                (pair[0], sup_to_com(pair[1])) in self.look(v) or pair in self.look(v) for v in variants(t.word[3:])):
            return "the superlative rule (the word without 'naj')"
        plain = (pair[0].replace("~", " "), pair[1])
        for s in self.other_spellings(t, how):
            if plain in self.look(s):
                return "case: %s token gets a %s spelling's reading" % (NAMES[kind], kind_of_spelling(s))
        return "other"

    def cause_missing(self, t, pair, kep, recognised, how):
        if (pair[0].replace(" ", "~"), pair[1]) in kep:
            return TILDE
        if not recognised:
            if any(c.isalpha() and c not in POLISH for c in t.word):
                return "kep99 does not recognise the word: letters beyond the Polish alphabet"
            if sum(c.isalpha() for c in t.word) > 30:
                return "kep99 does not recognise the word: more than 30 letters"
            if "-" in t.word or "/" in t.word:
                return "kep99 does not recognise the word: a compound"
            return "kep99 does not recognise the word"
        # The causes of the batch comparison; the filter keeps every reading,
        # so no cap applies (none counted).
        return batch_cause_missing(BatchToken(None, t.word), pair, 0, self.look, how == "written")


def joined_words(tokens):
    """The words joined by '-' or '/' (no blank between) that the filter
    gives as parts: (the joined spelling, index of its first token)."""
    out = []
    i, n = 0, len(tokens)
    while i < n:
        t = tokens[i]
        if t.clitic or t.tag() in NOT_WORDS or t.tag() == "":
            i += 1
            continue
        j, parts = i, [t.word]
        while (j + 2 < n and tokens[j + 1].word in ("-", "/") and tokens[j + 1].tag() == "interp"
               and tokens[j + 2].tag() not in NOT_WORDS and not tokens[j + 2].clitic
               and tokens[j].line == tokens[j + 1].line == tokens[j + 2].line
               and tokens[j].end == tokens[j + 1].start and tokens[j + 1].end == tokens[j + 2].start):
            parts += [tokens[j + 1].word, tokens[j + 2].word]
            j += 2
        if j > i:
            out.append(("".join(parts), i))
        i = j + 1
    return out


# ---------------------------------------------------------------------------
# Running the programs

def run(cmd, env, out_path):
    """Runs cmd with its standard output into out_path; returns its wall
    time and its peak memory (KiB, of that process alone)."""
    with open(out_path, "wb") as out:
        start = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE)
        err = proc.stderr.read()
        _, status, usage = os.wait4(proc.pid, 0)
        secs = time.monotonic() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        try:
            said = err.decode("utf-8")
        except UnicodeDecodeError:
            said = err.decode("iso-8859-2")
        sys.exit("%s ended with status %d:\n%s" % (" ".join(cmd), proc.returncode, said))
    return secs, usage.ru_maxrss


def java_lookup(classpath, spellings):
    """The lexicon's own lookup of each spelling: {spelling: set of (lemma,
    tag)}, or None when Java cannot run it."""
    unique = sorted(set(spellings))
    try:
        done = subprocess.run(["java", "-cp", classpath, "Lexicon", "lookup"], input="\n".join(unique) + "\n",
                              capture_output=True, text=True, encoding="utf-8")
    except OSError:
        return None
    if done.returncode != 0:
        print("the lexicon's lookup failed:\n" + done.stderr, file=sys.stderr)
        return None
    got = {}
    for line in done.stdout.split("\n"):
        if line:
            f = line.split("\t")
            got[f[0]] = {(f[j], f[j + 1]) for j in range(1, len(f) - 1, 2)}
    return got


def text_file(a, work):
    """The UTF-8 text to analyse and its words as blanks part them."""
    if a.text:
        path = a.text
    else:
        done = subprocess.run(["bash", os.path.join(HERE, "..", "bench", "corpus.sh"), str(a.words)],
                              stdout=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit("bench/corpus.sh failed")
        path = done.stdout.strip() + ".utf8"
    raw = open(path, "rb").read()
    try:
        raw.decode("utf-8")
    except UnicodeDecodeError:
        path = os.path.join(work, "text.utf8")
        with open(path, "wb") as f:
            f.write(raw.decode("iso-8859-2").encode("utf-8"))
    return path


# ---------------------------------------------------------------------------
# The report

def table(comparison, interps, digits, clitics):
    fig = comparison.fig
    print("| tokens | count | known to the lexicon | recognised by kep99 | (lemma, tag) recall | precision "
          "| same set | lemma case right |")
    print("|---|---|---|---|---|---|---|---|")
    for k in KINDS:
        f = fig[k]
        print("| %s | %d | %d | %s | %s | %s | %s | %s |" % (
            TITLES[k], f.tokens, f.known, pct(f.recognised, f.known), pct(f.hit, f.ref), pct(f.hit, f.kep),
            pct(f.same, f.known), pct(f.case_right, f.with_hit)))
    c = comparison
    print("| `naj` (lower-case) | %d | %d | | | | degree right: %s | |" %
          (c.naj, c.naj_known, pct(c.naj_same, c.naj_known)))
    print()
    print("pairs (known tokens): lexicon %d, kep99 %d, both %d" % (fig["all"].ref, fig["all"].kep, fig["all"].hit))
    print("lemma case right: of the known tokens with a pair right (%d), those whose every right pair has the "
          "lexicon's lemma byte for byte" % fig["all"].with_hit)
    print("word tokens the lexicon does not know: %d, of them ign in kep99: %d (%s)" %
          (c.unknown, c.unknown_ign, pct(c.unknown_ign, c.unknown)))
    print("not words: %d interp, %d dig%s" % (interps, digits, ", %d clitic tokens" % clitics if clitics else ""))


def groups(title, found, top):
    total = sum(sum(c.values()) for c in found.values())
    print("\n%s: %d, by cause (count, token as written, lemma, tag):" % (title, total))
    for cause, c in sorted(found.items(), key=lambda kv: -sum(kv[1].values())):
        print("  %6d  %s" % (sum(c.values()), cause))
        for key, m in c.most_common(top):
            print("          %6d  %s" % (m, "  ".join(key)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kep99", default=os.path.join(HERE, "..", "build", "kep99"))
    ap.add_argument("--base", default=DEFAULT_BASE)
    src = ap.add_mutually_exclusive_group()
    src.add_argument("--text", help="the text (UTF-8 or ISO-8859-2)")
    src.add_argument("--words", type=int, default=150000, help="bench/corpus.sh's text of N words")
    ap.add_argument("--top", type=int, default=8)
    ap.add_argument("--runs", type=int, default=3, help="timed runs of kep99 -t")
    ap.add_argument("--sample", type=int, default=3000, help="distinct tokens cross-checked with the lookup")
    ap.add_argument("--case", help="passed to kep99 as --case ARG")
    ap.add_argument("-s", "--special-endings", action="store_true", help="kep99 -t -s: clitic tokens")
    a = ap.parse_args()
    base = os.path.abspath(a.base)
    kep99 = os.path.abspath(a.kep99)
    triples = os.path.join(base, "lexicon", "triples.tsv")
    for need in (kep99, triples):
        if not os.path.exists(need):
            sys.exit("compare_tokens: no %s" % need)
    env = dict(os.environ, KEP=base + "/")
    opts = (["-s"] if a.special_endings else []) + (["--case", a.case] if a.case is not None else [])

    with tempfile.TemporaryDirectory(prefix="kep99-tokens-") as work:
        path = text_file(a, work)
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
        blank_words = sum(len(line.split()) for line in lines)

        out = os.path.join(work, "tokens.json")
        json_secs, _ = run([kep99, "-t", "--json"] + opts + [path], env, out)
        with open(out, encoding="utf-8") as f:
            tokens = [Token.from_json(row) for row in f]
        timed = [run([kep99, "-t"] + opts + [path], env, os.path.join(work, "tokens.tsv")) for _ in range(a.runs)]

    words = [t for t in tokens if not t.clitic and t.tag() not in NOT_WORDS]
    interps = sum(t.tag() == "interp" and not t.clitic for t in tokens)
    digits = sum(t.tag() == "dig" and not t.clitic for t in tokens)
    clitics = sum(t.clitic for t in tokens)
    joined = joined_words(tokens)
    wanted = {t.word.lower() for t in words} | {j.lower() for j, _ in joined}
    wanted |= {t.word[3:].lower() for t in words if t.word.lower().startswith("naj")}
    with open(triples, encoding="utf-8") as f:
        lexicon = read_triples(f, wanted)

    comparison = Comparison(lexicon)
    for t in words:
        comparison.add(t)
    places = check_places(lines, tokens)

    print("kep99:  %s%s" % (kep99, " " + " ".join(opts) if opts else ""))
    print("base:   %s" % base)
    print("text:   %s: %d lines, %d words (runs between blanks), %d characters" %
          (path, len(lines), blank_words, places.characters))
    print("tokens: %d (%d words, %d distinct as written)\n" % (len(tokens), len(words), len({t.word for t in words})))
    table(comparison, interps, digits, clitics)

    whole = collections.Counter()
    for j, i in joined:
        if j.lower() in lexicon and reference(j, lexicon[j.lower()])[1] is not None:
            whole[j] += 1
    print("words joined by '-' or '/' that kep99 gives as parts: %d, of them known whole to the lexicon: %d%s" %
          (len(joined), sum(whole.values()),
           " (" + ", ".join("%s %d" % kv for kv in whole.most_common(a.top)) + ")" if whole else ""))

    print("\ntext held by the tokens: %d characters, %d in tokens, %d blanks: %s" %
          (places.characters, places.characters - places.blanks - places.faults["lost"], places.blanks,
           "every character in exactly one token or a blank" if not places.faults else
           "FAILED: " + ", ".join("%s %d" % kv for kv in sorted(places.faults.items()))))
    for kind, seen in sorted(places.examples.items()):
        for what in seen:
            print("    %s: %s" % (kind, what))

    secs = [s for s, _ in timed]
    if secs:
        wall = statistics.median(secs)
        print("\nspeed of kep99 -t (median of %d run(s), wall %.2f s, %.2f-%.2f): %.0f words/s (word tokens), "
              "%.0f tokens/s; peak RSS %.1f MiB" %
              (len(secs), wall, min(secs), max(secs), len(words) / wall, len(tokens) / wall,
               max(k for _, k in timed) / 1024))
    print("kep99 -t --json (the run read here): %.2f s" % json_secs)

    classpath = ":".join([os.path.join(base, "lexicon")] + [os.path.join("/usr/share/java", j) for j in JARS])
    distinct = sorted({t.word for t in words})
    sample = random.Random(0).sample(distinct, min(a.sample, len(distinct))) if a.sample > 0 else []
    if sample:
        spelled = set()
        for w in sample:
            spelled |= {w, w.lower()} | set(lexicon.get(w.lower(), {}))
        got = java_lookup(classpath, spelled)
        if got is None:
            print("\ntriples against the lexicon's lookup: not run (no java, or no Lexicon.class in %s)" % base)
        else:
            differ = [s for s in sorted(spelled) if got.get(s, set()) != lexicon.get(s.lower(), {}).get(s, set())]
            refs_differ = 0
            for w in sample:
                by_lookup = {s: got[s] for s in lexicon.get(w.lower(), {}) if got.get(s)}
                by_lookup.update({s: got[s] for s in (w, w.lower()) if got.get(s)})
                refs_differ += reference(w, by_lookup)[0] != reference(w, lexicon.get(w.lower(), {}))[0]
            print("\ntriples against the lexicon's lookup, %d distinct tokens of %d: %d of %d spellings give the "
                  "same readings (%s), %d of %d references the same" %
                  (len(sample), len(distinct), len(spelled) - len(differ), len(spelled),
                   pct(len(spelled) - len(differ), len(spelled)), len(sample) - refs_differ, len(sample)))
            for s in differ[:a.top]:
                print("    %s: lookup %d readings, triples %d" %
                      (s, len(got.get(s, ())), len(lexicon.get(s.lower(), {}).get(s, ()))))

    groups("pairs only kep99 gives", comparison.extra, a.top)
    groups("pairs kep99 misses", comparison.missing, a.top)
    print("\ntokens with a lemma in another case than the lexicon's: %d (count, token, kep99's lemma, the lexicon's):" %
          sum(comparison.case.values()))
    for key, m in comparison.case.most_common(a.top):
        print("          %6d  %s" % (m, "  ".join(key)))
    print("\n'naj' tokens without the lexicon's degree: %d (count, token):" % sum(comparison.naj_wrong.values()))
    for w, m in comparison.naj_wrong.most_common(a.top):
        print("          %6d  %s" % (m, w))
    print("\npairs kep99 gives to tokens the lexicon does not know: %d (count, token, lemma, tag):" %
          sum(comparison.unknown_read.values()))
    for key, m in comparison.unknown_read.most_common(a.top):
        print("          %6d  %s" % (m, "  ".join(key)))


if __name__ == "__main__":
    main()
