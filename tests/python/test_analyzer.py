"""kep99.Analyzer against "kep99 -t --json" of the same build."""
import pathlib
import subprocess
import sys
import threading

import pytest

import kep99
from conftest import KEP99, OPTIONS, assert_places, kep99_json, same_tokens, word_options


@pytest.mark.parametrize("options", OPTIONS, ids=lambda o: "".join(sorted(o)) or "none")
def test_analyse_is_the_filters_json(sample_base, sample_text, options):
    a = kep99.Analyzer(str(sample_base))
    want = kep99_json(sample_base, sample_text.encode("utf-8"), options)
    assert any(t.get("skip") == "=" for t in want) == bool(options.get("markup"))
    tags = {r["tag"] for t in want for r in t["interpretations"]}
    assert {"interp", "dig", "ign", "M.lp"} <= tags
    got = a.analyse(sample_text, **options)
    same_tokens(got, want)
    if not options.get("markup"):
        assert_places(got, sample_text)
    # Every token alone gives the readings it has in the text.
    for t in want:
        if "skip" not in t:
            assert a.analyse_word(t["word"], **word_options(options)) == t["interpretations"], t["word"]


def test_tokens_of_a_line(small_base):
    a = kep99.Analyzer(small_base)
    tokens = a.analyse("x\n\u201eko-ta\u201d,\u00a0psy/kota 3,14 M\u00fcller \U0001F600\n")
    assert [(t["word"], t["line"], t["start"], t["end"], t["interpretations"][0]["lemma"],
             t["interpretations"][0]["tag"]) for t in tokens[1:]] == [
        ("\u201e", 2, 0, 1, "\u201e", "interp"), ("ko-ta", 2, 1, 6, "kot", "D.lp"),
        ("\u201d", 2, 6, 7, "\u201d", "interp"), (",", 2, 7, 8, ",", "interp"), ("psy", 2, 9, 12, "ps", "M.lm"),
        ("/", 2, 12, 13, "/", "interp"), ("kota", 2, 13, 17, "kot", "D.lp"), ("3,14", 2, 18, 22, "3,14", "dig"),
        ("M\u00fcller", 2, 23, 29, "M\u00fcller", "ign"), ("\U0001F600", 2, 30, 31, "\U0001F600", "interp")]
    assert tokens[-1]["interpretations"][0]["mark"] == "" and list(tokens[-1]) == [
        "word", "interpretations", "line", "start", "end"]


@pytest.mark.parametrize("lexicon", [False, True], ids=["sample base", "full lexicon"])
def test_real_text_is_the_filters_json(request, sample_base, real_text, lexicon):
    base = request.getfixturevalue("lexicon_base") if lexicon else sample_base
    a = kep99.Analyzer(base)
    for options in OPTIONS:
        got = a.analyse(real_text, **options)
        same_tokens(got, kep99_json(base, real_text.encode("utf-8"), options))
        if not options.get("markup"):
            assert_places(got, real_text)


def test_text_as_the_filter_reads_its_bytes(sample_base):
    a = kep99.Analyzer(sample_base)
    # Malformed UTF-8 read with surrogateescape reaches the engine as the
    # bytes were; a str with other lone surrogates is read, not refused.
    data = b"deszcz \xff\xfeniebo\nnie\xc5bo ale\n"
    same_tokens(a.analyse(data.decode("utf-8", "surrogateescape")), kep99_json(sample_base, data, {}))
    assert [t["word"] for t in a.analyse("deszcz\ud800niebo ale")][-1] == "ale"
    assert a.analyse("") == [] and a.analyse("%komentarz\n[notatka]\n \u00a0\u3000\t\n", markup=True) == []
    assert a.analyse_word("") == [] and a.analyse_word("deszcz niebo") == a.analyse_word("deszcz")


def test_threads_on_one_analyzer_give_what_one_gives(sample_base, sample_text):
    a = kep99.Analyzer(sample_base)
    text = sample_text * 10
    words = sorted({t["word"] for t in a.analyse(text)})

    def everything():
        return ([a.analyse(text, special_endings=True, proposals=True), a.analyse(text)],
                [a.analyse_word(w, special_endings=True) for w in words])

    alone = everything()
    results = [None] * 4

    def run(i):
        results[i] = everything()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(r == alone for r in results)


def test_two_bases_in_one_process_answer_each_as_its_own(sample_base, small_base, sample_text):
    text = sample_text + "\nkota psy Psy\n"
    a, b = kep99.Analyzer(sample_base), kep99.Analyzer(small_base)
    for _ in range(2):
        same_tokens(b.analyse(text), kep99_json(small_base, text.encode("utf-8"), {}))
        same_tokens(a.analyse(text), kep99_json(sample_base, text.encode("utf-8"), {}))
    assert b.analyse_word("Psy") == [{"lemma": "ps", "tag": "M.lm", "code": "m2", "split": "", "mark": "+"}]
    assert a.analyse_word("psy") != b.analyse_word("psy")
    del a
    assert b.analyse_word("kota")[0]["lemma"] == "kot"


def test_bases_that_cannot_be_used_raise_the_engines_message(tmp_path, scratch_copy):
    cases = [
        (tmp_path / "nothing", "Baza jest niedost\u0119pna!: No such file or directory"),
        ("", "Brak nazwy katalogu bazy"),
    ]
    for base, message in cases:
        with pytest.raises(kep99.Error) as e:
            kep99.Analyzer(base)
        assert str(e.value) == message
    (scratch_copy / "baza.hsh").write_bytes(b"")
    with pytest.raises(kep99.Error, match="^Tablica hash jest uszkodzona. Sprawd\u017a kompletno\u015b\u0107 bazy!$"):
        kep99.Analyzer(scratch_copy)
    # A NUL would cut the name short and open another directory.
    with pytest.raises(kep99.Error, match="NUL"):
        kep99.Analyzer(f"{scratch_copy}\0ignored")


def test_wrong_arguments_raise_type_error(sample_base):
    a = kep99.Analyzer(sample_base)
    calls = [
        lambda: kep99.Analyzer(None),
        lambda: kep99.Analyzer(7),
        lambda: kep99.Analyzer(),
        lambda: a.analyse(b"deszcz"),
        lambda: a.analyse(None),
        lambda: a.analyse_word(["deszcz"]),
        lambda: a.analyse("deszcz", True),
        lambda: a.analyse("deszcz", special_endings=1),
        lambda: a.analyse_word("deszcz", proposals="yes"),
        lambda: a.analyse("deszcz", sepcial_endings=True),
    ]
    for i, call in enumerate(calls):
        with pytest.raises(TypeError):
            call()
            pytest.fail(f"call {i} raised nothing")
    assert a.analyse_word("deszcz")  # still whole


def test_case_takes_exact_or_ignore(sample_base):
    a = kep99.Analyzer(sample_base)
    assert a.analyse("Deszcz", case="ignore") == a.analyse("Deszcz", case="exact") == a.analyse("Deszcz")
    for wrong in ("upper", ""):
        with pytest.raises(ValueError, match="case must be"):
            a.analyse("deszcz", case=wrong)
        with pytest.raises(ValueError, match="case must be"):
            a.analyse_word("deszcz", case=wrong)


def test_module_and_analyzer_describe_themselves(sample_base):
    version = subprocess.run([KEP99, "--version"], capture_output=True, text=True, check=True).stdout.split()
    assert version == ["kep99", kep99.__version__]
    a = kep99.Analyzer(pathlib.Path(sample_base))
    assert a.directory == f"{sample_base}/"
    assert repr(a) == f"kep99.Analyzer({str(sample_base) + '/'!r})"
    assert issubclass(kep99.Error, Exception)


def test_kep99_imports_without_dask():
    code = ("import sys; sys.modules['dask'] = None\n"
            "import kep99\n"
            "try:\n    import kep99.dask\nexcept ImportError:\n    print('no dask')\n")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True).stdout
    assert out == "no dask\n"
