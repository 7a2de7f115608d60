"""kep99, the morphological analyser of Polish, from Python.

    import kep99
    analyzer = kep99.Analyzer("/path/to/base")      # kep99.Error when it cannot be used
    for token in analyzer.analyse("Ala ma kota.\\n", special_endings=True):
        print(token["word"], [r["lemma"] for r in token["interpretations"]])

Analyzer.analyse(text) gives one dict per token, equal to json.loads of the
line that "kep99 -t --json" writes for it with the same options ("-s" is
special_endings, "-p" proposals, "--markup" markup, "--case ignore"
case="ignore"), with its place: "line"
(from 1), "start" and "end" (characters of that line, from 0), so that
line[start:end] is its "word"; Analyzer.analyse_word(word) gives the
"interpretations" list of one word. Text is str both ways. One Analyzer may
be used from any number of threads at once: the engine runs without the GIL.

kep99.dask (with Debian's python3-distributed) runs it on a Dask cluster.
"""
from ._kep99 import Analyzer, Error, __version__

__all__ = ["Analyzer", "Error", "__version__"]
