#!/usr/bin/env python3
"""Every typed angle, checked: the rotation terms (θ, cos θ, sin θ) that a run prepares
from the stored float angle, for all 2^32 bit patterns, against the reference model.

  python3 scripts/sweep-angles.py native [--profile P]   the plug-in's code natively
  python3 scripts/sweep-angles.py wine [--profile P]     the x64 Windows build under Wine
  python3 scripts/sweep-angles.py guest [--stride S]     the i686 build in the emulated machine
  python3 scripts/sweep-angles.py hard-list              the state's hard angles into the tests

native compares every angle (tests/reference/angle_sweep.cpp) and keeps each chunk's
digest of the reference's terms; wine runs the x64 build of the plug-in's code over the
same chunks and compares its digest with the native run's; guest takes every S-th
pattern through all 2^32 on the i686 build and compares with the reference's digest of
the same angles. Chunks run on every core; each finished chunk is written to the state
file at once, so a stopped run resumes where it was. Differing angles come out as rows
ready to paste into tests/arithmetic_rows.h. Builds come from scripts/build.sh.

hard-list writes tests/sweep/hard-angles.txt from the state: every angle the filter
left to MPFR (its exact sine or cosine lies nearest a rounding boundary) and every
en-311 angle whose terms depend on the C runtime. The test command checks each of them
against MPFR (native.hard_angles.*): the few angles where a fault far below the last
bit of a sine shows first.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROFILES = ["en-311", "ja-240"]
PATTERNS = 1 << 32
CHUNK_LINE = re.compile(r"^(?:chunk|terms) (\S+) first (0x[0-9a-f]+) count (\d+) stride (\d+) digest (0x[0-9a-f]+)(.*)$")


NATIVE_DIR = os.path.join(HERE, "build/native/tests/reference")  # --native-dir


def native_program(profile):
    return os.path.join(NATIVE_DIR, "angle-sweep-" + profile)


def windows_program(tree, profile):
    return os.path.join(HERE, "build", tree, "tests", "angle_terms_%s.exe" % profile)


class State:
    """One line per finished chunk: 'TARGET PROFILE FIRST COUNT STRIDE digest D …'; lines
    that name angles (differ, hard, sensitive, row) follow their chunk's line."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.chunks = {}  # (target, profile, first, count, stride) -> the rest of the line
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    words = line.split()
                    if len(words) > 5 and words[0] in ("native", "wine", "guest"):
                        key = (words[0], words[1], int(words[2], 16), int(words[3]), int(words[4]))
                        self.chunks[key] = " ".join(words[5:])

    def done(self, key):
        return key in self.chunks

    def add(self, key, rest, details):
        with self.lock:
            self.chunks[key] = rest
            with open(self.path, "a") as f:
                f.write("%s %s 0x%08x %d %d %s\n" % (key[0], key[1], key[2], key[3], key[4], rest))
                for line in details:
                    f.write("  " + line + "\n")
                f.flush()
                os.fsync(f.fileno())


class Progress:
    def __init__(self, total_angles, label):
        self.total = total_angles
        self.done = 0
        self.start = time.time()
        self.label = label
        self.lock = threading.Lock()

    def add(self, angles, note):
        with self.lock:
            self.done += angles
            elapsed = max(time.time() - self.start, 1e-9)
            rate = self.done / elapsed
            left = (self.total - self.done) / rate if rate > 0 else 0
            print("%s: %5.1f%% of %d angles, %.2f M angles/s, about %s left  %s" %
                  (self.label, 100.0 * self.done / max(self.total, 1), self.total, rate / 1e6, clock(left), note),
                  flush=True)


def clock(seconds):
    seconds = int(seconds)
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


LIMIT = None  # --limit: the first N chunks only, to try the script


def chunks(bits):
    size = 1 << bits
    return [(first, size) for first in range(0, PATTERNS, size)][:LIMIT]


def run_native_chunk(profile, first, count, stride):
    out = subprocess.run([native_program(profile), "sweep", "0x%x" % first, str(count), str(stride)],
                         capture_output=True, text=True)
    lines = out.stdout.splitlines()
    last = CHUNK_LINE.match(lines[-1]) if lines else None
    if last is None or out.returncode not in (0, 1):
        sys.exit("sweep: %s chunk 0x%08x failed:\n%s%s" % (profile, first, out.stdout[-2000:], out.stderr[-2000:]))
    return "digest " + last.group(5) + last.group(6), lines[:-1]


def native(args, state):
    work = [(p, first, count) for first, count in chunks(args.chunk_bits) for p in args.profile
            if not state.done(("native", p, first, count, 1))]
    progress = Progress(len(work) << args.chunk_bits, "native")
    differing = []

    def one(item):
        profile, first, count = item
        rest, details = run_native_chunk(profile, first, count, 1)
        state.add(("native", profile, first, count, 1), rest, details)
        for line in details:
            if not line.startswith("hard") and not line.startswith("sensitive"):
                print(line, flush=True)
                differing.append(line)
        words = rest.split()
        progress.add(count, "%s 0x%08x: %s differ, %s hard" %
                     (profile, first, words[words.index("differ") + 1], words[words.index("hard") + 1]))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(one, work))
    return summary(state, "native", args.profile, args.chunk_bits)


def wine(args, state):
    # The digests to compare with are the native run's: only chunks it has finished.
    missing = [(p, f) for f, c in chunks(args.chunk_bits) for p in args.profile
               if not state.done(("native", p, f, c, 1))]
    if missing:
        print("wine: %d chunks wait for the native run; run again when it has them" % len(missing), flush=True)
    # The private prefix and Wine's settings, as scripts/wine-env.sh sets them for every script.
    exported = subprocess.run(["bash", "-c", 'source "$0" && env -0', os.path.join(HERE, "scripts/wine-env.sh")],
                              capture_output=True, check=True).stdout.decode()
    env = dict(item.split("=", 1) for item in exported.split("\0") if "=" in item)
    work = [(p, first, count) for first, count in chunks(args.chunk_bits) for p in args.profile
            if not state.done(("wine", p, first, count, 1)) and state.done(("native", p, first, count, 1))]
    progress = Progress(len(work) << args.chunk_bits, "wine")

    def one(item):
        profile, first, count = item
        # Output through a file: the Wine server that wine starts keeps a pipe open after it.
        with tempfile.TemporaryFile("w+") as output:
            code = subprocess.run(["wine", windows_program("x86_64", profile), "0x%x" % first, str(count), "1"],
                                  stdout=output, stderr=subprocess.STDOUT, env=env).returncode
            output.seek(0)
            text = output.read()
        match = [m for m in map(CHUNK_LINE.match, text.splitlines()) if m]
        if code != 0 or not match:
            sys.exit("sweep: wine %s chunk 0x%08x failed:\n%s" % (profile, first, text[-3000:]))
        digest = match[-1].group(5)
        expected = state.chunks[("native", profile, first, count, 1)].split()[1]
        verdict = "same" if digest == expected else "DIFFERENT"
        state.add(("wine", profile, first, count, 1), "digest %s native %s %s" % (digest, expected, verdict), [])
        if verdict != "same":
            print("wine %s chunk 0x%08x: digest %s, the reference's %s" % (profile, first, digest, expected),
                  flush=True)
        progress.add(count, "%s 0x%08x %s" % (profile, first, verdict))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(one, work))
    return summary(state, "wine", args.profile, args.chunk_bits)


def guest(args, state):
    """Every stride-th pattern on the i686 build, in one boot of the emulated machine."""
    count = (PATTERNS + args.stride - 1) // args.stride
    results = {}
    for profile in args.profile:
        rest, details = run_native_chunk(profile, 0, count, args.stride)
        results[profile] = rest.split()[1]
        for line in details:
            if line.startswith("differ") or line.startswith("row"):
                print(line)
    payload = tempfile.mkdtemp(prefix="tilvane-sweep-")
    lines = []
    for profile in args.profile:
        shutil.copy(windows_program("i686", profile), payload)
        lines.append("wine angle_terms_%s.exe 0 %d %d" % (profile, count, args.stride))
    with open(os.path.join(payload, "sweep.sh"), "w") as f:
        f.write("set -e\n" + "\n".join(lines) + "\n")
    started = time.time()
    # One boot; emulation is slow, and slower still on a busy machine.
    env = dict(os.environ, TILVANE_GUEST_TIMEOUT=os.environ.get("TILVANE_GUEST_TIMEOUT", "1800"))
    out = subprocess.run(["bash", os.path.join(HERE, "scripts/guest/run-in-guest.sh"), payload, "sweep.sh"],
                         capture_output=True, text=True, env=env)
    shutil.rmtree(payload, ignore_errors=True)
    matches = {m.group(1): m.group(5) for m in map(CHUNK_LINE.match, out.stdout.splitlines()) if m}
    failed = 0
    for profile in args.profile:
        digest = matches.get(profile)
        verdict = "same" if digest == results[profile] else "DIFFERENT"
        failed += verdict != "same"
        state.add(("guest", profile, 0, count, args.stride),
                  "digest %s native %s %s seconds %d" % (digest, results[profile], verdict, time.time() - started),
                  [])
        print("guest %s: %d angles, every %d-th pattern: digest %s, the reference's %s: %s" %
              (profile, count, args.stride, digest, results[profile], verdict))
    if out.returncode != 0 or len(matches) != len(args.profile):
        print(out.stdout[-3000:], out.stderr[-3000:])
        failed += 1
    print("guest: %d passed, %d failed" % (len(args.profile) - min(failed, len(args.profile)), failed))
    return 1 if failed else 0


def hard_list(args, state):
    """Every angle the state names as hard or runtime-dependent, with what it is, sorted."""
    names = {}
    with open(state.path) as f:
        chunk = None
        for line in f:
            words = line.split()
            if words and words[0] == "native":
                chunk = words[1]
            elif len(words) >= 2 and words[0] in ("hard", "sensitive") and chunk:
                what = "%s %s" % (chunk, "nearest a rounding boundary" if words[0] == "hard" else
                                  "depends on the C runtime (%s)" % words[2])
                names.setdefault(int(words[1], 16), []).append(what)
    path = os.path.join(HERE, "tests/sweep/hard-angles.txt")
    with open(path, "w") as f:
        f.write("# The angles the sweep of every angle found hardest (scripts/sweep-angles.py hard-list\n"
                "# writes this file): the filter could not settle their rounding, or en-311's result\n"
                "# would change with a C runtime one unit off. Each is checked against MPFR by\n"
                "# native.hard_angles.<profile>.\n")
        for bits in sorted(names):
            f.write("0x%08x  %s\n" % (bits, "; ".join(names[bits])))
    print("hard-list: %d angles into %s" % (len(names), os.path.relpath(path, HERE)))
    return 0


def summary(state, target, profiles, bits):
    """The closing line: chunks and angles checked, and what differed, per profile."""
    failed = 0
    for profile in profiles:
        done = [(key, rest) for key, rest in state.chunks.items()
                if key[0] == target and key[1] == profile and key[4] == 1 and key[3] == 1 << bits]
        angles = sum(key[3] for key, _ in done)
        if target == "native":
            totals = {}
            for _, rest in done:
                words = rest.split()
                for name in ("differ", "hard", "sensitive", "seconds"):
                    totals[name] = totals.get(name, 0) + float(words[words.index(name) + 1])
            bad = int(totals.get("differ", 0))
            print("native %s: %d of %d patterns, %d differ, %d settled by MPFR, %d depend on the C runtime, "
                  "%s of one core" % (profile, angles, PATTERNS, bad, int(totals.get("hard", 0)),
                                      int(totals.get("sensitive", 0)), clock(totals.get("seconds", 0))))
        else:
            bad = sum(1 for _, rest in done if not rest.endswith(" same"))
            print("wine %s: %d of %d patterns in %d chunks, %d chunks differ" %
                  (profile, angles, PATTERNS, len(done), bad))
        failed += bad
        failed += angles != PATTERNS and LIMIT is None
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("target", choices=["native", "wine", "guest", "hard-list"])
    parser.add_argument("--profile", action="append", choices=PROFILES, help="one profile (default: both)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--chunk-bits", type=int, default=24, help="2^N patterns a chunk (default 24)")
    parser.add_argument("--stride", type=int, default=1021, help="guest: every S-th pattern (default 1021)")
    parser.add_argument("--state", default=os.path.join(HERE, "docs/angle-sweep.state"),
                        help="the record of finished chunks (default docs/angle-sweep.state)")
    parser.add_argument("--native-dir", help="where the angle-sweep programs are (default: the native tree's); "
                        "a copy keeps a long run apart from rebuilds")
    parser.add_argument("--limit", type=int, help="the first N chunks only (to try the script)")
    args = parser.parse_args()
    global LIMIT, NATIVE_DIR
    LIMIT = args.limit
    NATIVE_DIR = args.native_dir or NATIVE_DIR
    args.profile = args.profile or PROFILES
    state = State(args.state)
    return {"native": native, "wine": wine, "guest": guest, "hard-list": hard_list}[args.target](args, state)


if __name__ == "__main__":
    sys.exit(main())
