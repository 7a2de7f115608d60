#!/usr/bin/env python3
"""Checks the places of the tokens of kep99 -t --json against the text:

    python3 bench/token_places.py TEXT < JSON

TEXT is the UTF-8 text the JSON Lines were made of (without --markup).
Every token must be the characters [start, end) of its line, no two
tokens may share a character, and every character that is in no token must
be a blank. Prints the counts; the status is 1 at the first token or
character that fails."""
import json
import sys

BLANKS = set(" \t\r\n\v\f\u00a0\u1680\u200b\u202f\u205f\u3000\ufeff") | {chr(c) for c in range(0x2000, 0x200b)}


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    covered = [bytearray(len(line)) for line in lines]
    tokens = 0
    for n, row in enumerate(sys.stdin, 1):
        t = json.loads(row)
        line, start, end = t["line"], t["start"], t["end"]
        if lines[line - 1][start:end] != t["word"]:
            sys.exit(f"output line {n}: {t['word']!r} is not {lines[line - 1][start:end]!r}, line {line}")
        if any(covered[line - 1][start:end]):
            sys.exit(f"output line {n}: {t['word']!r} over another token")
        covered[line - 1][start:end] = b"\1" * (end - start)
        tokens += 1
    chars = blanks = 0
    for n, (line, used) in enumerate(zip(lines, covered), 1):
        for c, u in zip(line, used):
            chars += 1
            if not u:
                if c not in BLANKS:
                    sys.exit(f"line {n}: {c!r} (U+{ord(c):04X}) is in no token")
                blanks += 1
    print(f"{len(lines)} lines, {chars} characters: {chars - blanks} in {tokens} tokens, {blanks} blanks")


main()
