"""What the Python tests share: bases built by this build's kep99, its
token filter's JSON Lines to compare with, and the texts."""
import glob
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "importer"))
from compare_tokens import Token, check_places  # noqa: E402

KEP99 = os.environ["KEP99_BINARY"]
SAMPLE = Path(os.environ["KEP99_SAMPLE"])
OPTIONS = [{}, {"special_endings": True}, {"proposals": True},
           {"special_endings": True, "proposals": True, "markup": True}, {"case": "ignore"}]

# Notes, a comment, capitals, characters that ISO-8859-2 lacks, a tab and
# an empty line, other spaces, a number, compounds, foreign words; no line
# end at the end.
EXTRA = ("Ala[=] ma \u201eKota\u201d, % komentarz\nRano[/] pada\u0142 deszcz\n\nNIEBO niebo\tale\u00a0i\u2009ten "
         "3,14 zl/kg \u0160koda caf\u00e9 de-szcz nie-bo")


def flags(options):
    return ((["-s"] if options.get("special_endings") else []) + (["-p"] if options.get("proposals") else []) +
            (["--markup"] if options.get("markup") else []) +
            (["--case", options["case"]] if "case" in options else []))


def word_options(options):
    """The options that analyse_word takes."""
    return {k: v for k, v in options.items() if k != "markup"}


def lines_of(text):
    """The lines of a text as the filter counts them (at line feeds only)."""
    return text.split("\n")


def assert_places(tokens, text):
    """Every token is the characters [start, end) of its line, and every
    other character of the text is a blank. A clitic token (special endings
    on) stands inside the word before it, which holds its characters."""
    found = check_places(lines_of(text), [Token.from_dict(t) for t in tokens])
    assert not found.faults, dict(found.examples)


def build_base(root, source, dictionary=None):
    """A base built by the program in root/BAZA from source (ISO-8859-2
    bytes), with the given dictionary or with the example forms' headwords
    written into one."""
    base = root / "BAZA"
    base.mkdir(parents=True)
    (base / "baza.x").write_bytes(source)
    keys = b"b\nb\nd\n/\n/\n"
    if dictionary is not None:
        (base / "slow98.kep").write_bytes(dictionary)
        keys = b"b\nd\n/\n/\n"
    subprocess.run([KEP99], input=keys, cwd=root, env={**os.environ, "KEP": "BAZA/"},
                   stdout=subprocess.DEVNULL, check=True)
    assert (base / "baza.hsh").exists()
    return base


def kep99_json(base, data, options):
    """json.loads of each line "kep99 -t --json" writes for data (bytes)."""
    out = subprocess.run([KEP99, "-t", "--json", *flags(options)], input=data, capture_output=True,
                         env={**os.environ, "KEP": f"{base}/"}, check=True).stdout
    return [json.loads(line) for line in out.decode("utf-8").splitlines()]


def same_tokens(got, want):
    """Asserts got == want with the keys of every dict in the same order."""
    assert len(got) == len(want)
    if got != want:
        first = next(i for i, (g, w) in enumerate(zip(got, want)) if g != w)
        assert got[first] == want[first], f"token {first}"
    assert all(list(g) == list(w) for g, w in zip(got, want))
    orders = [{tuple(r) for t in tokens for r in t["interpretations"]} for tokens in (got, want)]
    assert orders[0] == orders[1] and len(orders[0]) <= 1


@pytest.fixture(scope="session")
def sample_base(tmp_path_factory):
    return build_base(tmp_path_factory.mktemp("sample"), (SAMPLE / "baza.x").read_bytes(),
                      (SAMPLE / "slow98.kep").read_bytes())


@pytest.fixture(scope="session")
def small_base(tmp_path_factory):
    """A base of two patterns whose "kota" and "psy" are other headwords'
    than the sample's."""
    return build_base(tmp_path_factory.mktemp("small"), b";-a;m1 D.lp;-;kota/\n;-y;m2 M.lm;-;psy/\n")


@pytest.fixture(scope="session")
def sample_text():
    return (SAMPLE / "tekst.kep").read_bytes().decode("iso-8859-2") + EXTRA


def cache_dir():
    return Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "kep99"


@pytest.fixture(scope="session")
def real_text():
    """The first 25,000 words of real Polish prose (UTF-8) when
    bench/corpus.sh has made them on this machine: with the full lexicon and
    proposals on, their JSON Lines are some 60 MB."""
    found = sorted(glob.glob(str(cache_dir() / "corpus" / "*" / "pl-100000.txt.utf8")))
    if not found:
        pytest.skip("no real text in the cache (bash bench/corpus.sh 100000 makes it)")
    lines, words = [], 0
    with open(found[0], encoding="utf-8") as f:
        for line in f:
            lines.append(line)
            words += len(line.split())
            if words >= 25000:
                break
    return "".join(lines)


@pytest.fixture(scope="session")
def lexicon_base():
    """The full-lexicon base that tools/lexicon.sh built for the scale
    guard, when this machine has it."""
    base = Path(os.environ.get("KEP99_LEXICON") or cache_dir() / "lexicon-build")
    if not (base / "baza.kep").exists() or not (base / "baza.hsh").exists():
        pytest.skip(f"no full-lexicon base in {base} (bash tools/lexicon.sh {base} builds it)")
    return base


@pytest.fixture
def scratch_copy(tmp_path, sample_base):
    """A copy of the sample base to spoil."""
    return Path(shutil.copytree(sample_base, tmp_path / "BAZA"))
