#!/usr/bin/python3
"""Fails on an include cycle between the plug-in's parts.

usage: check-includes.py [ROOT]

A part is a folder under src/ (entry, host, uv, dialog, shared) with its subfolders, or
res/, as the folders are; no part is split or joined for the check. Every quoted include is resolved (next to the including file, else by its name
anywhere under src/ and res/); one that cannot be found fails the check too.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def part_of(path, root):
    relative = path.relative_to(root).parts
    if relative[0] == "res":
        return "res"
    return relative[1]


def find_cycle(edges):
    """A list of parts that closes a cycle, or None."""
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt] if nxt in trail else [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]).resolve()
    files = sorted(p for d in ("src", "res") for p in (root / d).rglob("*") if p.suffix in (".h", ".cpp"))
    by_name = {}
    for path in files:
        by_name.setdefault(path.name, []).append(path)
    edges, why, failures = {}, {}, []
    for path in files:
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            beside = (path.parent / match.group(1)).resolve()
            targets = [beside] if beside.exists() else by_name.get(pathlib.Path(match.group(1)).name, [])
            if not targets:
                failures.append(f"{path.relative_to(root)}:{number}: cannot find \"{match.group(1)}\"")
            for target in targets:
                a, b = part_of(path, root), part_of(target, root)
                if a != b:
                    edges.setdefault(a, set()).add(b)
                    why.setdefault((a, b), f"{path.relative_to(root)}:{number}: {line.strip()}")
    cycle = find_cycle(edges)
    if cycle:
        failures.append("include cycle: " + " -> ".join(cycle))
        failures += ["  " + why[(a, b)] for a, b in zip(cycle, cycle[1:])]
    for failure in failures:
        print(failure)
    if failures:
        return 1
    order = " ; ".join(f"{a} -> {', '.join(sorted(b))}" for a, b in sorted(edges.items()))
    print(f"no include cycle between the parts of src/ and res/: {order}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
