#!/usr/bin/python3
"""Holds every computed constant of the arithmetic to the program that computes it.

usage: check-constant-tables.py GENERATOR [ROOT]

GENERATOR (tests/reference/constant_tables.cpp) prints each constant's source text,
the constants of one file after a line "== path" and apart by empty lines. Each
constant is found in its file by its start (its text up to the first "="), and must go
on as the generator prints it, token by token: line breaks and spaces may differ,
nothing else. Prints the first difference of each constant.
"""
import pathlib
import re
import subprocess
import sys

# A number (hexadecimal floats and suffixes included), a word, or any other character.
TOKEN = re.compile(r"0[xX][0-9a-fA-F.]+(?:[pP][+-]?\d+)?\w*|\d[\d.]*(?:[eE][+-]?\d+)?\w*|\w+|\S")


def tokens(text):
    """(token, line number, line text) for each token of text."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        found.extend((match.group(), number, line) for match in TOKEN.finditer(line))
    return found


def blocks(output):
    """(path, constant's text) for each constant of the generator's output."""
    found = []
    path = None
    text = ""
    for line in output.splitlines(keepends=True) + ["\n"]:
        if text and (not line.strip() or line.startswith("== ")):
            found.append((path, text))
            text = ""
        if line.startswith("== "):
            path = line[3:].strip()
        elif line.strip():
            if path is None:
                raise SystemExit(f"generator output starts without a '== path' line: {line!r}")
            text += line
    return found


def check(root, path, block):
    """A message for the block's first difference from the source, or None."""
    expected = tokens(block)
    start = [token for token, _, _ in expected]
    start = start[: start.index("=") + 1] if "=" in start else start[:1]
    source = tokens((root / path).read_text(encoding="utf-8"))
    words = [token for token, _, _ in source]
    places = [i for i in range(len(words)) if words[i : i + len(start)] == start]
    name = start[start.index("[") - 1] if "[" in start else start[-2] if len(start) > 1 else start[0]
    if len(places) != 1:
        return f"{path}: `{name}` found {len(places)} times, not once"
    at = places[0]
    for offset, (token, line, text) in enumerate(expected):
        if at + offset >= len(source):
            return f"{path}: ends inside `{name}`; the generator goes on with `{token}`"
        found, source_line, source_text = source[at + offset]
        if found != token:
            return (
                f"{path}:{source_line}: `{name}` differs from its generator\n"
                f"  source:    {source_text.strip()}\n"
                f"  generator: {text.strip()}\n"
                f"  first difference: `{found}` where the generator prints `{token}`"
            )
    return None


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    root = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else pathlib.Path(__file__).parents[2])
    output = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    found = blocks(output)
    failures = [message for message in (check(root, path, block) for path, block in found) if message]
    for message in failures:
        print(message)
    if failures or not found:
        print(f"constant tables: {len(failures)} of {len(found)} differ from their generator")
        return 1
    print(f"constant tables: all {len(found)} as their generator prints them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
