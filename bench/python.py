"""The Python module against the program, and on a Dask cluster (see
bench/python.sh, which builds what this needs and calls it):

    python3 bench/python.py KEP99 BASE TEXT ROUNDS PARTS

TEXT is UTF-8. PARTS are letters: a, Analyzer.analyse over TEXT against
"kep99 -t --json TEXT" (and that output read with json.loads), each in a
process of its own; b, a million distinct words one by one through
analyse_word against "kep99 -t --json" over the same words one a line;
t, Python threads on one Analyzer over TEXT cut in pieces; d, Dask
clusters of 1, 2, 4 and 8 worker processes over TEXT cut in pieces.
Runs are interleaved round after round; each figure is the median wall
time of its runs.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import kep99

ROUNDS = 1
WORK = None


def wall(f):
    t = time.perf_counter()
    f()
    return time.perf_counter() - t


def median(xs):
    return statistics.median(xs)


def interleaved(runs, rounds=None):
    times = {name: [] for name in runs}
    for _ in range(rounds or ROUNDS):
        for name, f in runs.items():
            times[name].append(wall(f))
    return {name: median(ts) for name, ts in times.items()}


def per_word(medians, words):
    print(f"{'run':40} {'wall s':>8} {'us/word':>8}")
    for name, t in medians.items():
        print(f"{name:40} {t:8.2f} {t / words * 1e6:8.2f}")


def python(code, *args):
    subprocess.run([sys.executable, "-c", code, *args], check=True)


def count(path, base):
    """The number of tokens of a file, analysed on a Dask worker."""
    from kep99 import dask as kep99_dask
    return len(kep99_dask._analyse_file(path, base, "utf-8", {"special_endings": False, "proposals": False}))


def cut(path, pieces):
    """path cut at line ends into pieces of about equal size, as files."""
    data = Path(path).read_bytes()
    out, start = [], 0
    for i in range(1, pieces + 1):
        end = len(data) if i == pieces else data.find(b"\n", len(data) * i // pieces) + 1
        p = WORK / f"piece-{pieces}-{i}.txt"
        p.write_bytes(data[start:end])
        out.append(str(p))
        start = end
    return out


def main():
    global ROUNDS, WORK
    KEP99, BASE, TEXT = sys.argv[1:4]
    ROUNDS, PARTS = int(sys.argv[4]), sys.argv[5]
    ENV = {**os.environ, "KEP": BASE.rstrip("/") + "/"}
    WORK = Path(tempfile.mkdtemp(prefix="kep99-python-bench-"))
    text = Path(TEXT).read_text(encoding="utf-8")
    words = len(text.split())
    print(f"text: {words} words, {len(text.encode())} bytes; base {BASE}; {os.cpu_count()} cores, "
          f"load average {os.getloadavg()[0]:.1f}; {ROUNDS} rounds")

    if "a" in PARTS:
        print("\n(a) a text: Analyzer.analyse against kep99 -t --json, each run a process of its own")
        analyse = ("import sys, kep99\n"
                   "a = kep99.Analyzer(sys.argv[1])\n"
                   "tokens = a.analyse(open(sys.argv[2], encoding='utf-8').read())\n")
        loads = ("import json, subprocess, sys\n"
                 "out = subprocess.run([sys.argv[1], '-t', '--json', sys.argv[2]], capture_output=True, check=True).stdout\n"
                 "tokens = [json.loads(line) for line in out.decode('utf-8').splitlines()]\n")
        runs = {
            "kep99 -t --json > /dev/null": lambda: subprocess.run([KEP99, "-t", "--json", TEXT], env=ENV,
                                                                  stdout=subprocess.DEVNULL, check=True),
            "Analyzer.analyse (list of dicts)": lambda: python(analyse, BASE, TEXT),
            "kep99 -t --json | json.loads": lambda: subprocess.run([sys.executable, "-c", loads, KEP99, TEXT], env=ENV,
                                                                   check=True),
            "Analyzer(base) alone": lambda: python("import sys, kep99; kep99.Analyzer(sys.argv[1])", BASE),
        }
        per_word(interleaved(runs), words)

    if "b" in PARTS:
        print("\n(b) a million distinct words, one call each")
        a = kep99.Analyzer(BASE)
        seen = dict.fromkeys(t["word"] for t in a.analyse(text))
        from_text = len(seen)
        triples = Path(BASE) / "lexicon" / "triples.tsv"
        if len(seen) < 1000000 and triples.exists():
            with open(triples, encoding="utf-8") as f:
                forms = sorted({line.split("\t", 1)[0] for line in f} - seen.keys())
            step = max(1, len(forms) // (1000000 - len(seen)))
            seen.update(dict.fromkeys(forms[::step][:1000000 - len(seen)]))
        distinct = list(seen)[:1000000]
        print(f"words: {from_text} distinct words of the text, then {len(distinct) - from_text} forms of the lexicon "
              f"(lexicon/triples.tsv, evenly spaced in its sorted distinct forms)")
        listed = WORK / "words.txt"
        listed.write_text("\n".join(distinct) + "\n", encoding="utf-8")

        def one_by_one():
            word = a.analyse_word
            for w in distinct:
                word(w)

        runs = {
            "Analyzer.analyse_word, one call a word": one_by_one,
            # (quiet: it names on standard error each lexicon form that ISO-8859-2 lacks a letter of)
            "kep99 -t --json, one word a line": lambda: subprocess.run([KEP99, "-t", "--json", str(listed)], env=ENV,
                                                                      stdout=subprocess.DEVNULL,
                                                                      stderr=subprocess.DEVNULL, check=True),
        }
        per_word(interleaved(runs, max(1, ROUNDS // 2)), len(distinct))

    if "t" in PARTS:
        print("\n(t) Python threads on one Analyzer, the text cut in 8 pieces at line ends")
        a = kep99.Analyzer(BASE)
        pieces = [Path(p).read_text(encoding="utf-8") for p in cut(TEXT, 8)]

        def threads(n):
            def run(i):
                for p in pieces[i::n]:
                    a.analyse(p)
            ts = [threading.Thread(target=run, args=(i,)) for i in range(n)]
            for t in ts:
                t.start()
            for t in ts:
                t.join()

        m = interleaved({n: (lambda n=n: threads(n)) for n in (1, 2, 4, 8)})
        print(f"{'threads':8} {'wall s':>8} {'speed-up':>9}")
        for n, t in m.items():
            print(f"{n:8} {t:8.2f} {m[1] / t:8.2f}x")

    if "d" in PARTS:
        import distributed
        from kep99 import dask as kep99_dask

        print("\n(d) Dask: LocalCluster(n_workers=N, threads_per_worker=1, processes=True), the text cut at line ends")
        print("    into 2N files; cold: the first call (each worker opens the base); warm: again, the base open;")
        print("    on the workers: warm, only the number of tokens comes back")

        sizes = (1, 2, 4, 8)
        times = {(n, k): [] for n in sizes for k in ("cold", "warm", "workers")}
        for _ in range(ROUNDS):
            for n in sizes:
                files = cut(TEXT, 2 * n)
                with distributed.LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address=None,
                                              silence_logs=50) as cluster, distributed.Client(cluster) as client:
                    client.wait_for_workers(n)
                    times[n, "cold"].append(wall(lambda: kep99_dask.analyse_files(client, files, BASE)))
                    times[n, "warm"].append(wall(lambda: kep99_dask.analyse_files(client, files, BASE)))
                    times[n, "workers"].append(wall(lambda: client.gather(client.map(count, files, base=BASE, pure=False))))
        m = {k: median(v) for k, v in times.items()}
        print(f"{'workers':8} {'cold s':>8} {'warm s':>8} {'speed-up':>9} {'on workers s':>13} {'speed-up':>9}")
        for n in sizes:
            print(f"{n:8} {m[n, 'cold']:8.2f} {m[n, 'warm']:8.2f} {m[1, 'warm'] / m[n, 'warm']:8.2f}x "
                  f"{m[n, 'workers']:13.2f} {m[1, 'workers'] / m[n, 'workers']:8.2f}x")

    subprocess.run(["rm", "-rf", str(WORK)], check=True)


# Dask's worker processes are started afresh and import this file: only
# the main process measures.
if __name__ == "__main__":
    main()
