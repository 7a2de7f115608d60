#!/usr/bin/env python3
# Copies a UTF-8 source file as ISO-8859-2, for the fuzzing build: clang
# knows no execution character set but UTF-8, while every literal of kep99
# must become ISO-8859-2 bytes, as the GCC build makes it with
# -fexec-charset. Clang copies the bytes of a literal as they stand, so a
# source already in ISO-8859-2 gives the same literals. A character that
# ISO-8859-2 lacks can only stand in a comment (the GCC build rejects it
# in a literal) and becomes '?'.
import os
import sys

src, dst = sys.argv[1], sys.argv[2]
with open(src, encoding='utf-8') as f:
    text = f.read()
os.makedirs(os.path.dirname(dst), exist_ok=True)
with open(dst, 'wb') as f:
    f.write(text.encode('iso-8859-2', errors='replace'))
