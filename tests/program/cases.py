# Shared pieces of the whole-program cases: the texts the program writes
# in every run, in the program's encoding. Used by the scripts that lay out
# a case folder (write_cases.py); the folders themselves are what the test
# reads.
import os
import re
import shutil

ENC = 'iso-8859-2'
M1 = "   ? - niniejsza lista\n   i - mini-info\n   b - baza\n   a - analizator\n   / - koniec pracy\n"
BANNER = "\033cKEP99: v3.4a:Apr 13 2000:: SO Linux/Windows\n" + "-" * 35 + "\n" + M1
P = "KEP99> "
PB = "KEP99 baza> "
PA = "KEP99 analiza> "
BYE = " - moment ... \n"
# The lock file that a writer of the base directory leaves there, empty.
LOCK = {"BAZA/baza.lck": ""}


def _version():
    """The program's version, from the project's one definition."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'CMakeLists.txt')
    return re.search(r'^project\(kep99 VERSION ([0-9.]+)', open(top).read(), re.M).group(1)


VERSION = _version()
USAGE = ("Użycie: kep99 [OPCJE]\n"
         "\n"
         "  kep99                praca interakcyjna: menu i pytania\n"
         "  kep99 -b [PLIK]      analiza wsadowa tekstu PLIK (bez niego: dane.kep)\n"
         "                       do zbiorów wyniki.kep i brak$$$.kep\n"
         "  kep99 -t [PLIK|-]    filtr: analiza tekstu PLIK (bez niego lub z \"-\":\n"
         "                       wejścia), na wyjście wiersz na interpretację:\n"
         "                       słowo, hasło, charakterystyka, kod, odcięcie, znak\n"
         "  kep99 --restore-dictionary\n"
         "                       przywrócenie słownika z jego poprzedniej wersji\n"
         "                       (slownik.bak), bezpieczne dla innych procesów\n"
         "  kep99 -h, --help     ten opis\n"
         "  kep99 --version      wersja programu\n"
         "\n"
         "Opcje po -b lub -t, w dowolnej kolejności z nazwą tekstu:\n"
         "  -s, --special-endings\n"
         "                       wiersze specjalne (odcinanie końcówek)\n"
         "  -p, --proposals      także propozycje, interpretacje niepotwierdzone\n"
         "                       w słowniku (ze znakiem -), bez pytań\n"
         "  -j N, --jobs=N       N wątków (1 do 256), wyniki jak przy jednym\n"
         "  -e KOD, --encoding=KOD\n"
         "                       kodowanie tekstu i wyników: utf-8 lub iso-8859-2\n"
         "                       (domyślne: utf-8 z -t, iso-8859-2 z -b)\n"
         "  -q, --quiet          bez ostrzeżeń o znakach tekstu i bez postępu pracy\n"
         "  --json               tylko z -t: obiekt JSON na słowo (JSON Lines)\n"
         "  --markup             tylko z -t: % komentarze i [...] notatki jak w -b\n"
         "  --case exact|ignore tylko z -t: odczyty pisowni słowa (domyślne)\n"
         "                       lub wszystkich jego pisowni (baza z leksykonu)\n"
         "  --                   koniec opcji: dalej już tylko nazwa tekstu\n"
         "Wartość może stać w tym samym słowie lub w następnym (-j4, -j 4,\n"
         "--jobs=4, --jobs 4), opcje bez wartości można łączyć (-sp).\n"
         "\n"
         "Zmienne środowiska:\n"
         "  KEP                  katalog bazy i słownika, zakończony \"/\" (BAZA/)\n"
         "  XDG_DATA_HOME        katalog bazy dla -t, gdy KEP nie jest ustawiona\n"
         "                       i nie ma BAZA/: $XDG_DATA_HOME/kep99/ (bez niej:\n"
         "                       ~/.local/share/kep99/)\n"
         "  KEP_CONSOLE          utf-8 lub iso-8859-2: kodowanie konsoli (bez niej:\n"
         "                       UTF-8 na terminalu, gdy lokalizacja jest UTF-8)\n"
         "\n"
         "Więcej: man kep99\n")


def m2(on):
    return ("   ? - niniejsza lista\n   i - wypisanie inf. o bazie\n   s - wypisanie inf. o wierszach spec."
            "\n   d - zapisanie bazy\n   b - przełącznik pisania do słownika: " + ("on" if on else "off") +
            "\n   / - koniec obsługi bazy\n")


def m3(p=False, b=False, s=False, z=False):
    w = lambda x: "on" if x else "off"
    return ("   ? - niniejsza lista\n   k - wczytanie formy z klawiatury\n   a - analiza wczytanej ostatnio formy"
            "\n   f - analiza tekstu czytanego ze zbioru\n   p - proponowanie interpretacji: " + w(p) +
            "\n   b - przełącznik pisania do słownika: " + w(b) + "\n   s - przełącznik wierszy specjalnych: " + w(s) +
            "\n   z - przełącznik filtracji: " + w(z) + "\n   / - koniec analizy\n")


CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'cases')


def writer(prefix):
    """The case writer of a script that owns the case folders whose names
    begin with prefix: those folders are removed first, so that a case the
    script no longer writes does not stay behind."""
    if os.path.isdir(CASES):
        for name in os.listdir(CASES):
            if name.startswith(prefix):
                shutil.rmtree(os.path.join(CASES, name))
    return lambda *a, **k: case(CASES, *a, **k)


def case(root, name, stdout, cmd=None, env=None, stdin=None, status=None, signal=None, after=None, before=None,
         ignore=None, stderr=None):
    d = os.path.join(root, name)
    os.makedirs(d, exist_ok=True)
    # A build that gets as far as its hash file puts the new base in place
    # with a manifest of its files, which names their inode numbers: its
    # bytes differ from run to run, so it is left out of the comparison.
    # So does the index of its records it writes with them, which names the
    # record file's inode number and time, and the index a commit of the
    # dictionary writes beside the new dictionary.
    if stdout is not None and "tablica hash w zbiorze" in (stdout if isinstance(stdout, str) else stdout.decode(ENC)):
        ignore = (ignore or "") + "BAZA/baza.gen\nBAZA/baza.idx\n"
    # (A reader that puts a killed commit's dictionary in place writes none.)
    slownik = (after or {}).get("BAZA/slow98.kep")
    czytelnik = (cmd or "").split("\n")[0] in ("-t", "-b")
    zmieniony = slownik is not None and slownik != (before or {}).get("BAZA/slow98.kep")
    if (zmieniony or "BAZA/slow98.kep" in (ignore or "").split("\n")) and not czytelnik:
        ignore = (ignore or "") + "BAZA/slow98.idx\n"

    def w(f, data):
        if data is None:
            return
        if isinstance(data, str):
            data = data.encode(ENC)
        p = os.path.join(d, f)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        open(p, 'wb').write(data)

    w('stdout', stdout)
    w('stderr', stderr)
    w('cmd', cmd)
    w('env', env)
    w('stdin', stdin)
    w('status', status)
    w('signal', signal)
    w('ignore', ignore)
    for sub, files in (('after', after), ('before', before)):
        for fn, data in (files or {}).items():
            w(os.path.join(sub, fn), data)


def hashkey(s):
    """The slot of a key: the key's bytes but the last, shifted and mixed."""
    b = s.encode(ENC)
    h = 0
    for c in b[:-1]:
        h = ((h << 3) ^ c) & 0xFFFFFFFF
    return h % 32678 + 1


def record(first, typ, nextkey, more, key, desc, lemma, sub=None):
    """The 112 bytes of one base record."""
    import struct
    ints = struct.pack('<6i', first, 0, typ, nextkey, more, 0)
    text = bytearray(b' ' * 86 + b'\0\0')
    for off, t in ((0, key), (22, desc), (44, lemma), (65, sub)):
        if t is None:
            continue
        t = t.encode(ENC) + b'\0'
        text[off:off + len(t)] = t
    return ints + bytes(text)


def hashtext(slots):
    """The hash file of a table whose slots are -1 but those given."""
    return ''.join('\n%d' % slots.get(i, -1) for i in range(32679)) + '\n0'


def dictionary(pairs):
    """A dictionary file of (headword, description[, additions]) records."""
    out = b''
    for p in pairs:
        out += ' '.join(p).encode(ENC).ljust(47, b'\0')
    return out


# A small base: kot in four forms (a run of two keys in slot 46, a key made
# of a marker alone), pies with an alternating stem, and a diminutive
# derivation that hands "kot" on with the required description "& M.lp".
SRC = (";-a;m1 D.lp;-;kota/\n"
       ";-y;m1 M.lm;-;koty/\n"
       ";-em;m1 N.lp;-;kotem/\n"
       ";C;m1 M.lp;C;kot/\n"
       ";-sa;m1 D.lp;-ies;psa/\n"
       ";-ka;zdr D.lp>->& M.lp>/\n")
BASE = {
    "BAZA/baza.x": SRC,
    "BAZA/baza.kep": (record(1, 1, 1, 0, "-a", "m1 D.lp", "-") + record(1, 1, 0, 0, "-y", "m1 M.lm", "-") +
                      record(1, 1, 0, 0, "-em", "m1 N.lp", "-") + record(1, 1, 0, 0, "C", "m1 M.lp", "C") +
                      record(1, 1, 0, 0, "-sa", "m1 D.lp", "-ies") + record(1, 2, 0, 0, "-ka", "zdr D.lp", "-", "& M.lp")),
    "BAZA/baza.hsh": hashtext({hashkey("-a"): 0, hashkey("-em"): 2, hashkey("C"): 3, hashkey("-sa"): 4,
                               hashkey("-ka"): 5}),
    "BAZA/slow98.kep": dictionary([("kot", "m1"), ("pies", "m1")]),
}
TEXT = "Kota i psa[=] widzę.%komentarz\nkotka KOTY\n"
TEXT_RESULTS = ("Kota %\n{{(D.lp) < kot(m1::)+ } }%\n"
                "i %\n{ }%\n"
                "psa[=]\n%\n{ }%\n"
                " widzę.%%\n{ }%\n"
                "%komentarz\n"
                "kotka %\n{{(D.lp) < kot(m1::)+ } }%\n"
                "KOTY\n%\n{{(M.lm) < kot(m1::)+ } }%\n")
TIMING = "\nCzas analizy zbioru:\nrzeczywisty #.##,\nCPU użytkowy #.##,\nCPU systemowy #.##\n"


def counts(forms, skipped, unknown):
    return ("\n\nZanalizowano %d form.\n\nPominieto im. wl. i skrot. %d.\n\nNie rozpoznano %d form.\n" %
            (forms, skipped, unknown)) + TIMING
