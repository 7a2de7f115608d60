"""kep99.dask on a local cluster of four worker processes against one
"kep99 -t --json" over the same files."""
import pytest

distributed = pytest.importorskip("distributed", reason="distributed is not installed (Debian: python3-distributed)")
import dask.bag  # noqa: E402

import kep99  # noqa: E402
import kep99.dask  # noqa: E402
from conftest import kep99_json, same_tokens  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=4, threads_per_worker=2, processes=True, dashboard_address=None,
                                  silence_logs=50) as cluster, distributed.Client(cluster) as c:
        yield c


@pytest.fixture(scope="module")
def files(tmp_path_factory, sample_text):
    """The sample text cut at line ends into seven files, one of them with
    malformed UTF-8 and the last without a line end at its end."""
    lines = (sample_text * 3).encode("utf-8").splitlines(keepends=True)
    lines.insert(5, b"nie\xff\xfebo deszcz\n")
    root = tmp_path_factory.mktemp("texts")
    paths = []
    for i in range(7):
        paths.append(root / f"{i}.txt")
        paths[-1].write_bytes(b"".join(lines[i * len(lines) // 7:(i + 1) * len(lines) // 7]))
    assert paths[-1].read_bytes()[-1:] != b"\n"
    return paths


def without_lines(tokens):
    return [{**t, "line": 0} for t in tokens]


def test_files_and_bags_give_the_filters_json(client, sample_base, files):
    whole = b"".join(p.read_bytes() for p in files)
    for options in [{}, {"special_endings": True, "proposals": True, "markup": True}]:
        got = kep99.dask.analyse_files(client, files, str(sample_base), **options)
        assert len(got) == len(files)
        per_file = [kep99_json(sample_base, path.read_bytes(), options) for path in files]
        for g, w in zip(got, per_file):
            same_tokens(g, w)
        # A partition of read_text without a block size is a file: its lines
        # are numbered as in the file.
        bag = dask.bag.read_text([str(p) for p in files], blocksize=None, errors="surrogateescape")
        same_tokens(kep99.dask.analyse_bag(bag, sample_base, **options).compute(), [t for w in per_file for t in w])
    # Lines without their line ends, a bag of three partitions: the line
    # numbers count in each partition.
    lines = whole.decode("utf-8", "surrogateescape").splitlines()
    bag = dask.bag.from_sequence(lines, npartitions=3)
    got = kep99.dask.analyse_bag(bag, sample_base).compute()
    same_tokens(without_lines(got), without_lines(kep99_json(sample_base, whole, {})))
    assert got[-1]["line"] < len(lines) // 2
    # Each worker opened the base once, whatever the options and calls.
    opened = client.run(lambda: list(kep99.dask._analyzers))
    assert len(opened) == 4 and all(len(keys) <= 1 for keys in opened.values())
    assert any(opened.values())


def test_a_base_that_cannot_be_used_raises_on_the_client(client, tmp_path, files):
    with pytest.raises(kep99.Error, match="^Baza jest niedost\u0119pna!: No such file or directory$"):
        kep99.dask.analyse_files(client, files[:1], str(tmp_path / "nothing"))
    with pytest.raises(TypeError):
        kep99.dask.analyse_bag(dask.bag.from_sequence(["a"]), str(tmp_path), bogus=True)
