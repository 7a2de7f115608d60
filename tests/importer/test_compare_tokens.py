"""The token comparison's own rules (importer/compare_tokens.py) on a
hand-made lexicon of a few triples and a few lines of kep99 -t --json."""
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "importer"))
from compare_tokens import Comparison, Token, check_places, read_triples, reference  # noqa: E402

TRIPLES = """W\twat\tbrev:npun
w\tw\tprep:loc:nwok
w\tw\tprep:acc:nwok
mama\tmama\tsubst:sg:nom:f
Kraków\tKraków\tsubst:sg:nom:m3
Kraków\tKrak\tsubst:pl:gen:m1
PiS\tPiS\tsubst:sg:nom:n2
PIS\tPIS\tsubst:sg:nom:m3
e-mail\te-mail\tsubst:sg:nom:m3
najlepszy\tdobry\tadj:sg:nom.voc:m1.m2.m3:sup
dobry\tdobry\tadj:sg:nom.voc:m1.m2.m3:pos
kot\tkot\tsubst:sg:nom:m2
""".splitlines(keepends=True)


@pytest.fixture(scope="module")
def lexicon():
    words = ["W", "w", "Mama", "KRAKÓW", "kraków", "Pis", "E-Mail", "email", "najlepszy", "xyz"]
    return read_triples(TRIPLES, {w.lower() for w in words})


def test_triples_kept_are_those_of_the_words_asked(lexicon):
    assert set(lexicon) == {"w", "mama", "kraków", "pis", "e-mail", "najlepszy"}
    assert lexicon["kraków"] == {"Kraków": {("Kraków", "subst:sg:nom:m3"), ("Krak", "subst:pl:gen:m1")}}


@pytest.mark.parametrize("word, pairs, how", [
    # the spelling as written first, though the lower-case one is there too
    ("W", {("wat", "brev:npun")}, "written"),
    ("w", {("w", "prep:loc:nwok"), ("w", "prep:acc:nwok")}, "written"),
    # then the lower-case spelling
    ("Mama", {("mama", "subst:sg:nom:f")}, "lower"),
    # then every spelling alike but for case
    ("KRAKÓW", {("Kraków", "subst:sg:nom:m3"), ("Krak", "subst:pl:gen:m1")}, "other"),
    ("kraków", {("Kraków", "subst:sg:nom:m3"), ("Krak", "subst:pl:gen:m1")}, "other"),
    ("Pis", {("PiS", "subst:sg:nom:n2"), ("PIS", "subst:sg:nom:m3")}, "other"),
    # hyphens are compared: "email" is not "e-mail"
    ("E-Mail", {("e-mail", "subst:sg:nom:m3")}, "lower"),
    ("email", set(), None),
    ("xyz", set(), None),
])
def test_reference(lexicon, word, pairs, how):
    assert reference(word, lexicon.get(word.lower(), {})) == (pairs, how)


def test_figures_of_a_few_tokens(lexicon):
    json_lines = [
        # right but for the lemma's case
        '{"word":"kraków","interpretations":[{"lemma":"kraków","tag":"subst:sg:nom:m3","code":"subst1","split":"",'
        '"mark":"+"},{"lemma":"krak","tag":"subst:pl:gen:m1","code":"subst0","split":"","mark":"+"}],'
        '"line":1,"start":0,"end":6}',
        # a capitalised token given the lower-case spelling's readings
        '{"word":"W","interpretations":[{"lemma":"w","tag":"prep:loc:nwok","code":"prep0","split":"","mark":"+"}],'
        '"line":1,"start":7,"end":8}',
        '{"word":"najlepszy","interpretations":[{"lemma":"dobry","tag":"adj:sg:nom.voc:m1.m2.m3:sup","code":"adj0",'
        '"split":"","mark":"+"}],"line":1,"start":9,"end":18}',
        '{"word":"xyz","interpretations":[{"lemma":"xyz","tag":"ign","code":"","split":"","mark":""}],'
        '"line":1,"start":19,"end":22}',
    ]
    c = Comparison(lexicon)
    for row in json_lines:
        c.add(Token.from_json(row))
    f = c.fig["all"]
    assert (f.tokens, f.known, f.recognised, f.same) == (4, 3, 3, 2)
    assert (f.ref, f.kep, f.hit) == (4, 4, 3)
    assert (f.with_hit, f.case_right) == (2, 1)
    assert (c.fig["capitalised"].known, c.fig["capitalised"].same) == (1, 0)
    assert (c.unknown, c.unknown_ign) == (1, 1)
    assert (c.naj, c.naj_known, c.naj_same) == (1, 1, 1)
    assert c.case == {("kraków", "kraków", "Kraków"): 1, ("kraków", "krak", "Krak"): 1}
    assert c.extra == {"case: a capitalised token gets a lower-case spelling's reading":
                       {("W", "w", "prep:loc:nwok"): 1}}
    assert c.missing == {"case: the lexicon has the word as written, kep99 reads it in lower case":
                         {("W", "wat", "brev:npun"): 1}}


# "Ala ma kota." with a no-break space and a thin space, then a clitic line.
TEXT = "Ala\u00a0ma\u2009kota.\nZrobiłbym to\n"


def tok(word, line, start, end, clitic=False):
    return Token(word, line, start, end, clitic)


WHOLE = [tok("Ala", 1, 0, 3), tok("ma", 1, 4, 6), tok("kota", 1, 7, 11), tok(".", 1, 11, 12),
         tok("Zrobiłbym", 2, 0, 9), tok("by", 2, 6, 8, True), tok("m", 2, 8, 9, True), tok("to", 2, 10, 12)]


@pytest.mark.parametrize("change, faults", [
    ({}, {}),
    ({2: tok("kota", 1, 6, 10)}, {"not its text": 1, "lost": 4}),    # its place is one character off
    ({3: tok("a.", 1, 10, 12)}, {"overlap": 1}),
    ({3: None}, {"lost": 1}),                                      # the full stop in no token
    ({3: tok(".", 4, 0, 1)}, {"not its text": 1, "lost": 1}),      # a line the text does not have
    ({5: tok("to", 2, 10, 12, True)}, {"clitic outside its word": 1}),
    ({5: tok("by", 2, 7, 9, True)}, {"not its text": 1}),
], ids=["whole", "off by one", "overlap", "lost", "no such line", "clitic outside", "clitic not its text"])
def test_places(change, faults):
    tokens = [change.get(i, t) for i, t in enumerate(WHOLE)]
    found = check_places(TEXT.split("\n"), [t for t in tokens if t is not None])
    assert dict(found.faults) == faults
    assert all(len(found.examples[k]) == n for k, n in faults.items())


def test_places_count_characters_and_blanks():
    found = check_places(TEXT.split("\n"), WHOLE)
    assert (found.characters, found.blanks, found.tokens) == (24, 3, 8)
    # A soft hyphen is no blank: left out of every token, it is lost text.
    found = check_places(["ko\u00adt"], [tok("ko", 1, 0, 2), tok("t", 1, 3, 4)])
    assert found.examples == {"lost": ["line 1 character 2: '\\xad' (U+00AD)"]}
