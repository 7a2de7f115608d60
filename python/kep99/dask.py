"""kep99 on a Dask cluster (distributed's Client).

    from distributed import Client
    import kep99.dask
    client = Client("scheduler:8786")
    results = kep99.dask.analyse_files(client, ["a.txt", "b.txt"], "/path/to/base")
    tokens = kep99.dask.analyse_bag(dask.bag.read_text("texts/*.txt"), "/path/to/base")

Each worker process opens a base once, on its first task for it, and keeps
it for the tasks after (its threads share it). The workers read the base
directory and the files at the paths given: on other machines they must be
there too (a shared read-only directory, or copies).
"""
import gc
import os
import pickle
import threading

import dask.bag

from . import Analyzer

__all__ = ["analyse_files", "analyse_bag", "analyzer"]

_analyzers = {}
_lock = threading.Lock()


def analyzer(base_dir):
    """The Analyzer of base_dir in this process, opened on the first call."""
    key = os.fsencode(base_dir)
    found = _analyzers.get(key)
    if found is None:
        with _lock:
            found = _analyzers.get(key)
            if found is None:
                found = _analyzers[key] = Analyzer(base_dir)
    return found


def _options(special_endings=False, proposals=False, markup=False, case="exact"):
    return {"special_endings": special_endings, "proposals": proposals, "markup": markup, "case": case}


def _analyse_file(path, base_dir, encoding, options):
    # surrogateescape: malformed UTF-8 reaches the engine as the bytes of
    # the file, and is read as "kep99 -t" reads it.
    with open(path, encoding=encoding, errors="surrogateescape", newline="") as f:
        text = f.read()
    return analyzer(base_dir).analyse(text, **options)


def _analyse_file_packed(path, base_dir, encoding, options):
    # One pickle of the whole list travels from the worker several times
    # faster than the list itself, which distributed takes apart.
    return pickle.dumps(_analyse_file(path, base_dir, encoding, options), protocol=pickle.HIGHEST_PROTOCOL)


def _unpacked(packed):
    # The cyclic garbage collector is paused while the lists are made: they
    # hold no cycle, and it would only scan them again and again (a
    # quarter of the time).
    enabled = gc.isenabled()
    gc.disable()
    try:
        return [pickle.loads(p) for p in packed]
    finally:
        if enabled:
            gc.enable()


def analyse_files(client, paths, base_dir, *, encoding="utf-8", **options):
    """Analyses each file on the cluster; per file, in the order given, the
    list that Analyzer(base_dir).analyse returns for its text.

    encoding is the files' ("utf-8" as "kep99 -t" reads them, "iso-8859-2"
    as "kep99 -t -e iso-8859-2"); options are special_endings, proposals, markup and case.
    """
    options = _options(**options)
    futures = client.map(_analyse_file_packed, list(paths), base_dir=base_dir, encoding=encoding,
                         options=options, pure=False)
    return _unpacked(client.gather(futures))


def _analyse_lines(lines, base_dir, options):
    # Each line is read on its own, so one text of the partition's lines
    # gives the tokens of its lines one after the other.
    text = "".join(line if line.endswith("\n") else line + "\n" for line in lines)
    return analyzer(base_dir).analyse(text, **options)


def analyse_bag(bag, base_dir, **options):
    """A bag of the token dicts of a bag of lines (str, as dask.bag.read_text
    gives them), in their order: one element per token, as Analyzer.analyse
    gives it for the lines of a partition one after the other (so "line"
    counts the lines of its partition: for read_text without a blocksize,
    those of its file)."""
    return bag.map_partitions(_analyse_lines, base_dir, _options(**options))
