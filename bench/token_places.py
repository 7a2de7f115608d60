#!/usr/bin/env python3
"""Checks the places of the tokens of kep99 -t --json against the text:

    python3 bench/token_places.py TEXT < JSON

TEXT is the UTF-8 text the JSON Lines were made of (without --markup).
Every token must be the characters [start, end) of its line, no two
tokens may share a character, and every character that is in no token must
be a blank (importer/compare_tokens.py's check). Prints the counts; the
status is 1 when any token or character fails."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "importer"))
from compare_tokens import Token, check_places  # noqa: E402


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace", newline="") as f:
        lines = f.read().split("\n")
    found = check_places(lines, [Token.from_json(row) for row in sys.stdin])
    for kind, seen in sorted(found.examples.items()):
        for what in seen:
            print(f"{kind}: {what}", file=sys.stderr)
    print(f"{len(lines)} lines, {found.characters} characters: {found.characters - found.blanks - found.faults['lost']} in "
          f"{found.tokens} tokens, {found.blanks} blanks")
    if found.faults:
        sys.exit("faults: " + ", ".join(f"{k} {n}" for k, n in sorted(found.faults.items())))


main()
