#!/usr/bin/env python3
"""Every typed angle, checked: the rotation terms (θ, cos θ, sin θ) that a run prepares
from the stored float angle, for all 2^32 bit patterns, against the reference model.

  python3 scripts/sweep-angles.py reference [--profile P]  the reference's digests (MPFR; hours)
  python3 scripts/sweep-angles.py native [--profile P]     the plug-in's code natively
  python3 scripts/sweep-angles.py wine [--profile P]       the x64 Windows build under Wine
  python3 scripts/sweep-angles.py guest [--stride S]       the i686 build in the emulated machine
  python3 scripts/sweep-angles.py covered TARGET           does the record cover the code as built?
  python3 scripts/sweep-angles.py code TARGET              the identity of the code as built
  python3 scripts/sweep-angles.py hard-list                the record's hard angles into the tests

reference compares every angle of the plug-in's native code with the reference
(tests/reference/angle_sweep.cpp: a filter of proven error, then MPFR) and keeps each
chunk's digest of the reference's terms; it is the long run, made once, and its lines
("native" before the record named code, "reference" since) hold for any build. native
and wine run the plug-in's rotation-term code as built for that target
(tests/sweep/angle_terms.cpp) over the same chunks and compare each digest with the
reference's; guest takes every S-th pattern through all 2^32 on the i686 build.

Every terms line names the code that it ran: a digest of the compiled objects of the
profile's rotation terms (src/uv/<profile>/rotation/, a library of its own), with the
compiler's and the runtime's package versions (en-311 takes its sine and cosine from the
C runtime; on Windows, Wine's msvcrt.dll). A run never reuses a chunk swept for other
code, and the record is only appended to, so it keeps what ran when. The test command
runs "covered" on every tree: it fails while the code as built is not the code of a
complete sweep, and names the command that sweeps it. Chunks run on every core; each
finished chunk is written to the record at once, so a stopped run resumes where it was.
Differing angles come out as rows ready to paste into tests/arithmetic_rows.h.

hard-list writes tests/sweep/hard-angles.txt from the record: every angle the filter
left to MPFR (its exact sine or cosine lies nearest a rounding boundary) and every
en-311 angle whose terms depend on the C runtime. The test command checks each of them
against MPFR (native.hard_angles.*) and, expected against actual, on every target.
"""
import argparse
import concurrent.futures
import datetime
import hashlib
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
CHUNK_BITS = 24  # the reference's chunks: 2^24 patterns each
CHUNK_LINE = re.compile(r"^(?:chunk|terms) (\S+) first (0x[0-9a-f]+) count (\d+) stride (\d+) digest (0x[0-9a-f]+)(.*)$")

# Each target: its build tree, the packages whose versions make part of the code's
# identity (the compiler; the runtime whose functions the rotation terms call or link),
# and how to run a program of that tree. The guest's Wine is the same suite's package as
# the build machine's (scripts/guest/build-image.sh installs it from the same mirror).
TARGETS = {
    "native": {"tree": "native", "compiler": ["g++-12"], "runtime": ["libc6"]},
    "wine": {"tree": "x86_64", "compiler": ["g++-mingw-w64-x86-64-win32"],
             "runtime": ["mingw-w64-x86-64-dev", "libwine"]},
    "guest": {"tree": "i686", "compiler": ["g++-mingw-w64-i686-win32"],
              "runtime": ["mingw-w64-i686-dev", "libwine"]},
}

NATIVE_DIR = os.path.join(HERE, "build/native/tests/reference")  # --native-dir
BUILD_DIR = os.path.join(HERE, "build")  # --build-dir


def native_program(profile):
    return os.path.join(NATIVE_DIR, "angle-sweep-" + profile)


def terms_program(target, profile):
    tree = os.path.join(BUILD_DIR, TARGETS[target]["tree"], "tests")
    return os.path.join(tree, "angle_terms_%s%s" % (profile, "" if target == "native" else ".exe"))


def package_versions(names):
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package}=${Version} "] + names,
                         capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("sweep: cannot read the versions of %s: %s" % (" ".join(names), out.stderr.strip()))
    return out.stdout.strip().replace(" ", ",")


def cache_value(tree, name):
    with open(os.path.join(tree, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    sys.exit("sweep: %s has no %s; build it first (bash scripts/build.sh --all)" % (tree, name))


def objects_digest(target, profile):
    """The compiled rotation terms: every section's bytes and relocations of the
    library's objects, by the tree's own objdump, without the file names around them."""
    tree = os.path.join(BUILD_DIR, TARGETS[target]["tree"])
    archive = os.path.join(tree, "src", "libtilvane_rotation_%s.a" % profile)
    if not os.path.exists(archive):
        sys.exit("sweep: %s is not built; build it first (bash scripts/build.sh --all)" % archive)
    out = subprocess.run([cache_value(tree, "CMAKE_OBJDUMP"), "-s", "-r", archive],
                         capture_output=True, text=True, check=True)
    kept = [line for line in out.stdout.splitlines()
            if not line.startswith("In archive") and "file format" not in line]
    return hashlib.sha256("\n".join(kept).encode()).hexdigest()[:16]


def code_identity(target, profile):
    """(id, description): what a sweep of this target and profile vouches for."""
    facts = TARGETS[target]
    description = "objects %s compiler %s runtime %s" % (
        objects_digest(target, profile), package_versions(facts["compiler"]), package_versions(facts["runtime"]))
    return hashlib.sha256(("%s %s %s" % (target, profile, description)).encode()).hexdigest()[:16], description


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%MZ")


class Record:
    """docs/angle-sweep.state, only ever appended to. Lines:
      reference PROFILE FIRST COUNT STRIDE digest D differ N hard N sensitive N …
          the reference's digest of a chunk ("native" in lines from before code ids)
      code ID TARGET PROFILE objects O compiler C runtime R
          what an id stands for, written once
      terms TARGET PROFILE FIRST COUNT STRIDE code ID date T digest D reference R same|DIFFERENT
          a chunk of the plug-in's terms as built, against the reference's digest
    Lines that name angles (differ, hard, sensitive, row) follow their chunk's line; the
    "wine" and "guest" lines from before code ids are history and vouch for no code."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.reference = {}  # (profile, first, count, stride) -> the rest of the line
        self.codes = {}  # id -> description
        self.terms = {}  # (target, profile, code, first, count, stride) -> verdict line
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    self.read(line.split())

    def read(self, words):
        if len(words) > 5 and words[0] in ("native", "reference") and words[5] == "digest":
            self.reference[(words[1], int(words[2], 16), int(words[3]), int(words[4]))] = " ".join(words[5:])
        elif len(words) > 3 and words[0] == "code":
            self.codes[words[1]] = " ".join(words[2:])
        elif len(words) > 8 and words[0] == "terms":
            key = (words[1], words[2], words[7], int(words[3], 16), int(words[4]), int(words[5]))
            if not self.terms.get(key, "").endswith("DIFFERENT"):  # a difference is never forgotten
                self.terms[key] = " ".join(words[8:])

    def reference_digest(self, profile, first, count, stride):
        rest = self.reference.get((profile, first, count, stride))
        return rest.split()[1] if rest else None

    def append(self, line, details=()):
        with self.lock:
            self.read(line.split())
            with open(self.path, "a") as f:
                f.write(line + "\n")
                for detail in details:
                    f.write("  " + detail + "\n")
                f.flush()
                os.fsync(f.fileno())

    def name_code(self, target, profile):
        code, description = code_identity(target, profile)
        if code not in self.codes:
            self.append("code %s %s %s %s" % (code, target, profile, description))
        return code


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


def chunks():
    size = 1 << CHUNK_BITS
    return [(first, size) for first in range(0, PATTERNS, size)][:LIMIT]


def run_reference_chunk(profile, first, count, stride):
    out = subprocess.run([native_program(profile), "sweep", "0x%x" % first, str(count), str(stride)],
                         capture_output=True, text=True)
    lines = out.stdout.splitlines()
    last = CHUNK_LINE.match(lines[-1]) if lines else None
    if last is None or out.returncode not in (0, 1):
        sys.exit("sweep: %s chunk 0x%08x failed:\n%s%s" % (profile, first, out.stdout[-2000:], out.stderr[-2000:]))
    return "digest " + last.group(5) + last.group(6), lines[:-1]


def reference(args, record):
    """The long run: every angle natively against the reference, each chunk's digest kept."""
    work = [(p, first, count) for first, count in chunks() for p in args.profile
            if record.reference_digest(p, first, count, 1) is None]
    progress = Progress(len(work) << CHUNK_BITS, "reference")

    def one(item):
        profile, first, count = item
        rest, details = run_reference_chunk(profile, first, count, 1)
        record.append("reference %s 0x%08x %d 1 %s" % (profile, first, count, rest), details)
        for line in details:
            if not line.startswith("hard") and not line.startswith("sensitive"):
                print(line, flush=True)
        words = rest.split()
        progress.add(count, "%s 0x%08x: %s differ, %s hard" %
                     (profile, first, words[words.index("differ") + 1], words[words.index("hard") + 1]))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(one, work))
    failed = 0
    for profile in args.profile:
        done = [rest.split() for key, rest in record.reference.items() if key[0] == profile and key[3] == 1]
        differ = sum(int(w[w.index("differ") + 1]) for w in done)
        print("reference %s: %d of %d chunks, %d angles differ" % (profile, len(done), len(chunks()), differ))
        failed += differ + (len(done) < len(chunks()))
    return 1 if failed else 0


def terms_command(target, profile, first, count, stride):
    program = terms_program(target, profile)
    if target == "native":
        return [program, "0x%x" % first, str(count), str(stride)]
    return ["wine", program, "0x%x" % first, str(count), str(stride)]


def wine_environment():
    """The private prefix and Wine's settings, as scripts/wine-env.sh sets them for every script."""
    exported = subprocess.run(["bash", "-c", 'source "$0" && env -0', os.path.join(HERE, "scripts/wine-env.sh")],
                              capture_output=True, check=True).stdout.decode()
    return dict(item.split("=", 1) for item in exported.split("\0") if "=" in item)


def run_terms(target, profile, first, count, stride):
    # Output through a file: the Wine server that wine starts keeps a pipe open after it.
    with tempfile.TemporaryFile("w+") as output:
        code = subprocess.run(terms_command(target, profile, first, count, stride), stdout=output,
                              stderr=subprocess.STDOUT, env=wine_environment()).returncode
        output.seek(0)
        text = output.read()
    match = [m for m in map(CHUNK_LINE.match, text.splitlines()) if m]
    if code != 0 or not match:
        sys.exit("sweep: %s %s chunk 0x%08x failed:\n%s" % (target, profile, first, text[-3000:]))
    return match[-1].group(5)


def terms(args, record):
    """The plug-in's terms as built for the target, chunk by chunk, against the reference."""
    target = args.target
    missing = [(p, f) for f, c in chunks() for p in args.profile if record.reference_digest(p, f, c, 1) is None]
    if missing:
        print("%s: %d chunks have no reference digest yet (sweep-angles.py reference)" % (target, len(missing)))
    code = {p: record.name_code(target, p) for p in args.profile}
    work = [(p, first, count) for first, count in chunks() for p in args.profile
            if (target, p, code[p], first, count, 1) not in record.terms
            and record.reference_digest(p, first, count, 1) is not None]
    progress = Progress(len(work) << CHUNK_BITS, target)

    def one(item):
        profile, first, count = item
        digest = run_terms(target, profile, first, count, 1)
        expected = record.reference_digest(profile, first, count, 1)
        verdict = "same" if digest == expected else "DIFFERENT"
        record.append("terms %s %s 0x%08x %d 1 code %s date %s digest %s reference %s %s" %
                      (target, profile, first, count, code[profile], today(), digest, expected, verdict))
        if verdict != "same":
            print("%s %s chunk 0x%08x: digest %s, the reference's %s; the angles: angle-sweep-%s sweep 0x%x %d 1" %
                  (target, profile, first, digest, expected, profile, first, count), flush=True)
        progress.add(count, "%s 0x%08x %s" % (profile, first, verdict))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(one, work))
    failed = 0
    for profile in args.profile:
        ok, why = coverage(record, target, profile, code[profile], args.stride)
        print("%s %s: code %s: %s" % (target, profile, code[profile], why))
        failed += not ok
    return 1 if failed else 0


def owned_folder(verb, *args):
    """scripts/owned-folder.sh's verbs: the only way a script here makes or deletes a folder."""
    guard = os.path.join(HERE, "scripts/owned-folder.sh")
    return subprocess.run(["bash", "-c", 'source "$0" && "$@"', guard, verb] + list(args),
                          capture_output=True, text=True, check=True).stdout


def guest_count(stride):
    return (PATTERNS + stride - 1) // stride


def guest(args, record):
    """Every stride-th pattern on the i686 build, in one boot of the emulated machine."""
    count = guest_count(args.stride)
    code = {p: record.name_code("guest", p) for p in args.profile}
    for profile in args.profile:
        if record.reference_digest(profile, 0, count, args.stride) is None:
            rest, details = run_reference_chunk(profile, 0, count, args.stride)
            record.append("reference %s 0x%08x %d %d %s" % (profile, 0, count, args.stride, rest), details)
    payload = owned_folder("owned_temp").strip()
    lines = ["wine --version"]
    for profile in args.profile:
        shutil.copy(terms_program("guest", profile), payload)
        lines.append("wine angle_terms_%s.exe 0 %d %d" % (profile, count, args.stride))
    with open(os.path.join(payload, "sweep.sh"), "w") as f:
        f.write("set -e\n" + "\n".join(lines) + "\n")
    # One boot; emulation is slow, and slower still on a busy machine.
    env = dict(os.environ, TILVANE_GUEST_TIMEOUT=os.environ.get("TILVANE_GUEST_TIMEOUT", "3600"))
    out = subprocess.run(["bash", os.path.join(HERE, "scripts/guest/run-in-guest.sh"), payload, "sweep.sh"],
                         capture_output=True, text=True, env=env)
    owned_folder("owned_remove", payload)
    matches = {m.group(1): m.group(5) for m in map(CHUNK_LINE.match, out.stdout.splitlines()) if m}
    if out.returncode != 0 or len(matches) != len(args.profile):
        print(out.stdout[-3000:], out.stderr[-3000:])
        return 1
    failed = 0
    for profile in args.profile:
        expected = record.reference_digest(profile, 0, count, args.stride)
        verdict = "same" if matches[profile] == expected else "DIFFERENT"
        failed += verdict != "same"
        record.append("terms guest %s 0x%08x %d %d code %s date %s digest %s reference %s %s" %
                      (profile, 0, count, args.stride, code[profile], today(), matches[profile], expected, verdict))
        print("guest %s: %d angles, every %d-th pattern: digest %s, the reference's %s: %s" %
              (profile, count, args.stride, matches[profile], expected, verdict))
    return 1 if failed else 0


def coverage(record, target, profile, code, stride):
    """(covered, why): a complete sweep of this code, and no chunk of it differing."""
    if target == "guest":
        wanted = [(0, guest_count(stride), stride)]
    else:
        wanted = [(first, count, 1) for first, count in chunks()]
    verdicts = [record.terms.get((target, profile, code, first, count, step)) for first, count, step in wanted]
    bad = sum(1 for v in verdicts if v and v.endswith("DIFFERENT"))
    done = sum(1 for v in verdicts if v)
    if bad:
        return False, "%d of %d chunks DIFFER from the reference" % (bad, len(wanted))
    if done < len(wanted):
        return False, "%d of %d chunks swept" % (done, len(wanted))
    angles = sum(count for _, count, _ in wanted)
    return True, "%d angles in %d chunks, all the same as the reference's" % (angles, len(wanted))


def covered(args, record):
    """The test command's check: the record covers the rotation-term code as built."""
    failed = 0
    for profile in args.profile:
        code, description = code_identity(args.what, profile)
        ok, why = coverage(record, args.what, profile, code, args.stride)
        print("%s %s: code %s (%s): %s" % (args.what, profile, code, description, why))
        if not ok:
            failed += 1
            swept = [key[2] for key, v in record.terms.items() if key[0] == args.what and key[1] == profile]
            last = ("; the record covers code %s (%s)" % (swept[-1], record.codes.get(swept[-1], "?"))
                    if swept else "")
            print("  the rotation terms of %s as built for %s are not the code that the record swept%s.\n"
                  "  Sweep them again and commit docs/angle-sweep.state:\n"
                  "    python3 scripts/sweep-angles.py %s --profile %s" %
                  (profile, args.what, last, args.what, profile))
    return 1 if failed else 0


def code(args, record):
    for profile in args.profile:
        identity, description = code_identity(args.what, profile)
        print("%s %s: code %s (%s)" % (args.what, profile, identity, description))
    return 0


def hard_list(args, record):
    """Every angle the record names as hard or runtime-dependent, with what it is, sorted."""
    names = {}
    with open(record.path) as f:
        chunk = None
        for line in f:
            words = line.split()
            if words and words[0] in ("native", "reference", "terms", "wine", "guest", "code"):
                chunk = words[1] if words[0] in ("native", "reference") else None
            elif len(words) >= 2 and words[0] in ("hard", "sensitive") and chunk:
                what = "%s %s" % (chunk, "nearest a rounding boundary" if words[0] == "hard" else
                                  "depends on the C runtime (%s)" % words[2])
                names.setdefault(int(words[1], 16), []).append(what)
    path = os.path.join(HERE, "tests/sweep/hard-angles.txt")
    with open(path, "w") as f:
        f.write("# The angles the sweep of every angle found hardest (scripts/sweep-angles.py hard-list\n"
                "# writes this file): the filter could not settle their rounding, or en-311's result\n"
                "# would change with a C runtime one unit off. native.hard_angles.<profile> checks\n"
                "# each against MPFR; <tree>.hard_angle_terms.<profile> checks the plug-in's terms as\n"
                "# built for every target against the reference's, angle by angle.\n")
        for bits in sorted(names):
            f.write("0x%08x  %s\n" % (bits, "; ".join(names[bits])))
    print("hard-list: %d angles into %s" % (len(names), os.path.relpath(path, HERE)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("target", choices=["reference", "native", "wine", "guest", "covered", "code", "hard-list"])
    parser.add_argument("what", nargs="?", choices=list(TARGETS), help="covered, code: the target")
    parser.add_argument("--profile", action="append", choices=PROFILES, help="one profile (default: both)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--stride", type=int, default=1021, help="guest: every S-th pattern (default 1021)")
    parser.add_argument("--state", default=os.path.join(HERE, "docs/angle-sweep.state"),
                        help="the record (default docs/angle-sweep.state)")
    parser.add_argument("--native-dir", help="where the angle-sweep programs are (default: the native tree's); "
                        "a copy keeps a long run apart from rebuilds")
    parser.add_argument("--build-dir", help="where the build trees are (default: build/); a copy of the trees "
                        "keeps a long run apart from rebuilds")
    parser.add_argument("--limit", type=int, help="the first N chunks only (to try the script)")
    args = parser.parse_args()
    global LIMIT, NATIVE_DIR, BUILD_DIR
    LIMIT = args.limit
    NATIVE_DIR = args.native_dir or NATIVE_DIR
    BUILD_DIR = args.build_dir or BUILD_DIR
    args.profile = args.profile or PROFILES
    if args.target in ("covered", "code") and not args.what:
        parser.error("%s needs a target: %s" % (args.target, ", ".join(TARGETS)))
    record = Record(args.state)
    run = {"reference": reference, "native": terms, "wine": terms, "guest": guest, "covered": covered,
           "code": code, "hard-list": hard_list}
    return run[args.target](args, record)


if __name__ == "__main__":
    sys.exit(main())
