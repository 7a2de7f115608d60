#!/usr/bin/env python3
"""Makes the prose text of the benchmarks out of Debian's packages of
Polish documentation, extracted (dpkg-deb -x) into folders.

    python3 bench/corpus.py OUT DIR ... [-- DIR ...]

Each package gives its Polish documents (files in a folder "pl", "pl-PL"
or "pl_PL") in the byte order of their paths: fortune files, manual pages
(their roff source, the markup taken out), help pages in HTML or Mallard
(the tags taken out) and message catalogs (gettext .mo). A document gives
lines; a line is kept when it is prose: at least four words, mostly
letters, not English, every character one that ISO-8859-2 holds (after
typographic quotes, dashes and the like are given their plain forms), and
not a line the same document gave before. The packages of a group (groups
are separated by "--") are dealt out in turns of at least 1,000 words each,
in the order they are named, so that every beginning of the text mixes
them; a package that runs out leaves the turns to the others; a group is
dealt out whole before the next begins.

The text is written to OUT in UTF-8, a line of prose a line; the same
packages give the same bytes.
"""

import gzip
import html
import html.parser
import os
import re
import struct
import sys

# Typographic characters without an ISO-8859-2 byte, in their plain forms.
PLAIN = str.maketrans({
    "\u00a0": " ", "\u2002": " ", "\u2003": " ", "\u2009": " ", "\u202f": " ", "\u200b": "",
    "\u00ad": "", "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-", "\u2014": "-",
    "\u2015": "-", "\u2212": "-", "\u2018": "'", "\u2019": "'", "\u201a": "'", "\u201b": "'",
    "\u201c": '"', "\u201d": '"', "\u201e": '"', "\u201f": '"', "\u00ab": '"', "\u00bb": '"',
    "\u2039": '"', "\u203a": '"', "\u2026": "...", "\ufeff": "",
})
ENGLISH = frozenset("the and of is are this that with for from an or not which you can will be was "
                    "has have when by if it its".split())
EDGE = "\"'()[]{}.,;:!?-"
TURN = 1000


def prose(line):
    """The line, its blanks and control characters folded into single
    blanks, when it is prose; None otherwise."""
    line = " ".join("".join(c if c.isprintable() else " " for c in line.translate(PLAIN)).split())
    words = line.split(" ")
    if len(words) < 4:
        return None
    try:
        line.encode("iso-8859-2")
    except UnicodeEncodeError:
        return None
    letters = sum(c.isalpha() for c in line)
    if letters < 0.8 * (len(line) - len(words) + 1):
        return None
    bare = [w.strip(EDGE) for w in words]
    if sum(w.isalpha() for w in bare) < 0.75 * len(words):
        return None
    # A Polish word among "by", "on", "to", "a" and "i" is no sign of English.
    if sum(w.lower() in ENGLISH for w in bare) >= 2:
        return None
    return line


def text_of(data):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("iso-8859-2")


def files(root):
    out = []
    for top, dirs, names in os.walk(root):
        out.extend(os.path.join(top, n) for n in names)
    return sorted(out, key=os.fsencode)


# Marks that begin a line of a quoted chat or mail: a time, the speaker's
# nick in angle brackets, quotation marks "> ".
CHAT = re.compile(r"^\s*(\[?\d{1,2}:\d\d(:\d\d)?\]?\s*)?(>\s*)*(<[^<>\s]{1,20}>\s*)?")


# A fortune file: fortunes split by lines of "%".
def fortune(path):
    with open(path, "rb") as f:
        return [CHAT.sub("", l) for l in text_of(f.read()).split("\n") if l.strip() != "%"]


ROFF_ESCAPES = [
    (re.compile(r'\\".*'), ""),                       # comment
    (re.compile(r"\\f(\[[^]]*\]|\(..|.)"), ""),       # font change
    (re.compile(r"\\s[-+]?(\d|\(\d\d|\[\d+\])"), ""), # size change
    (re.compile(r"\\\*(\[[^]]*\]|\(..|.)"), ""),      # string
    (re.compile(r"\\[(\[](em|en|hy|mi|\-)\]?"), "-"),
    (re.compile(r"\\[(\[](lq|rq|dq|Fo|Fc)\]?"), '"'),
    (re.compile(r"\\[(\[](aq|oq|cq|fm)\]?"), "'"),
    (re.compile(r"\\[(\[](bu|co|rg|tm|de)\]?"), ""),
    (re.compile(r"\\\[[^]]*\]|\\\(.."), ""),          # any other named character
    (re.compile(r"\\[-]"), "-"),
    (re.compile(r"\\[ ~0]"), " "),
    (re.compile(r"\\e"), "\\\\"),
    (re.compile(r"\\[&|^c:%/,)]"), ""),
]


# A manual page: the text lines of its roff source, its escapes resolved;
# requests, tables and unfilled blocks (mostly examples) left out.
def manpage(path):
    with gzip.open(path, "rb") as f:
        src = text_of(f.read())
    lines, skip = [], False
    for l in src.split("\n"):
        if l[:1] in (".", "'"):
            req = l[1:].split(" ", 1)[0]
            if req in ("nf", "EX", "TS", "EQ", "de", "ig"):
                skip = True
            elif req in ("fi", "EE", "TE", "EN", ".."):
                skip = False
            continue
        if skip:
            continue
        for pattern, repl in ROFF_ESCAPES:
            l = pattern.sub(repl, l)
        lines.append(l.replace("\\\\", "\\"))
    return lines


class Html(html.parser.HTMLParser):
    """The text of a page's body, one line per block element (of HTML or of
    Mallard); the page's head or info, footer, scripts and styles left out."""

    BLOCK = frozenset("p h1 h2 h3 h4 h5 h6 li td th tr div br table ul ol dt dd pre header aside nav "
                      "section title item note steps list terms tree desc".split())
    SKIP = frozenset("head script style noscript footer info screen".split())

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts, self.skip = [], 0

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIP:
            self.skip += 1
        elif tag in self.BLOCK:
            self.parts.append("\n")

    def handle_endtag(self, tag):
        if tag in self.SKIP:
            self.skip = max(0, self.skip - 1)
        elif tag in self.BLOCK:
            self.parts.append("\n")

    def handle_data(self, data):
        if not self.skip:
            self.parts.append(data.replace("\n", " "))


# A page of help in HTML or Mallard.
def markup(path):
    with open(path, "rb") as f:
        p = Html()
        p.feed(text_of(f.read()))
        p.close()
    return "".join(p.parts).split("\n")


POLISH_DIR = re.compile(r"/pl([-_][A-Za-z]+)?/")


# A message catalog (gettext): its translations, the marks of menu
# accelerators ("~Plik", "_Zapisz", "&Otwórz") taken out.
ACCELERATOR = re.compile(r"(?:(?<=\w)|(?<!\S))[~_&](?=\w)")


def catalog(path):
    with open(path, "rb") as f:
        data = f.read()
    order = "<" if data[:4] == b"\xde\x12\x04\x95" else ">"
    count, _, translations = struct.unpack(order + "3I", data[8:20])
    lines = []
    for i in range(count):
        size, at = struct.unpack(order + "2I", data[translations + 8 * i:translations + 8 * i + 8])
        for text in text_of(data[at:at + size]).split("\0"):  # plural forms
            lines.extend(ACCELERATOR.sub("", text).split("\n"))
    return lines


def reader(path):
    """How the file at path (within a package) is read, or None: not Polish
    text. Packages of several languages keep the Polish files in a folder
    "pl" (or "pl-PL", "pl_PL")."""
    name = os.path.basename(path)
    if not POLISH_DIR.search(path):
        return None
    if "/usr/share/games/fortunes/" in path and ("." not in name or name.endswith(".pl")):
        return fortune  # beside each file lie its index (.dat) and an empty .u8
    if "/usr/share/man/" in path and name.endswith(".gz"):
        return manpage
    if name.endswith((".html", ".page")):
        return markup
    if "/LC_MESSAGES/" in path and name.endswith(".mo"):
        return catalog
    return None


def documents(root):
    """The lines of each document of the package extracted in root."""
    for path in files(root):
        read = reader(path)
        if read is not None and not os.path.islink(path):
            yield read(path)


def deal(f, sources):
    """Writes the sources' lines in turns of at least TURN words."""
    while sources:
        for s in list(sources):
            words = 0
            for l in s:
                f.write(l + "\n")
                words += l.count(" ") + 1
                if words >= TURN:
                    break
            else:
                sources.remove(s)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: corpus.py OUT.utf8 DIR ... [-- DIR ...]")
    def lines_of(root):
        for doc in documents(root):
            seen = set()  # a line repeated within a document is a table's or a layout's
            for l in doc:
                l = prose(l)
                if l is not None and l not in seen:
                    seen.add(l)
                    yield l

    # Each group of packages (groups are separated by "--") is dealt out
    # whole before the next begins.
    groups = [[]]
    for arg in sys.argv[2:]:
        if arg == "--":
            groups.append([])
        else:
            groups[-1].append(lines_of(arg))
    out = sys.argv[1]
    with open(out + ".part", "w", encoding="utf-8", newline="\n") as f:
        for g in groups:
            deal(f, g)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
