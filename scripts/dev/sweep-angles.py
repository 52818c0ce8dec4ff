#!/usr/bin/env python3
"""Every typed angle, checked: the rotation terms (θ, cos θ, sin θ) that a run prepares
from the stored float angle, for all 2^32 bit patterns, against the reference model.

  python3 scripts/dev/sweep-angles.py reference [--profile P]  the reference's digests (MPFR; hours)
  python3 scripts/dev/sweep-angles.py native [--profile P]     the plug-in's code natively
  python3 scripts/dev/sweep-angles.py wine [--profile P]       the x64 Windows build under Wine
  python3 scripts/dev/sweep-angles.py guest [--stride S]       the i686 build in the guest (32-bit Wine)
  python3 scripts/dev/sweep-angles.py covered TARGET           does the record cover the code as built?
  python3 scripts/dev/sweep-angles.py code TARGET              the key and the facts of the code as built
  python3 scripts/dev/sweep-angles.py adopt TARGET             tie earlier sweeps of these very objects to the key
  python3 scripts/dev/sweep-angles.py hard-list                the record's hard angles into the tests

reference compares every angle of the plug-in's native code with the reference
(tests/reference/angle_sweep.cpp: a filter of proven error, then MPFR) and keeps each
chunk's digest of the reference's terms; it is the long run, made once, and its lines
("native" before the record named code, "reference" since) hold for any build. native
and wine run the plug-in's rotation-term code as built for that target
(tests/sweep/angle_terms.cpp) over the same chunks and compare each digest with the
reference's. guest does the same for the i686 build in the guest's root with 32-bit
Wine (scripts/guest/run-in-guest.sh) where this processor runs it; in the emulated
machine, which is far slower, it takes every S-th pattern through all 2^32 (--stride,
default 1021; --stride 1 sweeps every pattern there too). A chunk of en-311 whose digest
differs in the guest is narrowed down to its angles, and an angle whose terms are what a
C runtime one unit off the correctly rounded sine or cosine gives (32-bit Wine's cosine
at a few angles) is allowed and named, as the hard-angle check in the guest allows it.

The record is keyed on what a person changes: the files that the profile's rotation
library (src/uv/<profile>/rotation/) is compiled from, as the build's dependency lists
name them (system headers aside), and the flags that compile them. Each run writes
beside its lines, as facts, a digest of the compiled objects' bytes (read from the
library's archive), the compiler's package and the runtime's (the C library natively;
Wine and mingw-w64's runtime for the Windows builds; for the guest, the Wine installed
in its root). A run never reuses a chunk swept for other code, and the record is only
appended to, so it keeps what ran when. The test command runs "covered" on every tree:
it fails while the key as built has no complete sweep, and names the command that sweeps
it. When the key is swept but this machine's objects or runtime are not among the swept
ones, it checks what they can change: every hard angle, strictly, and every
SAMPLE_STRIDE-th pattern against the reference's digest. Chunks run on every core; each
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
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROFILES = ["en-311", "ja-240"]
PATTERNS = 1 << 32
CHUNK_BITS = 24  # the reference's chunks: 2^24 patterns each
CHUNK_LINE = re.compile(r"^(?:chunk|terms) (\S+) first (0x[0-9a-f]+) count (\d+) stride (\d+) digest (0x[0-9a-f]+)(.*)$")

# Each target: its build tree, and the packages of the runtime whose functions the
# rotation terms call or that the terms program links: natively the C library; on
# Windows, Wine (its msvcrt.dll gives en-311's sine and cosine) and mingw-w64's runtime
# files linked into the program. The guest's Wine is read from its root. The compiler's
# package is the one that owns the compiler the tree was configured with.
TARGETS = {
    "native": {"tree": "native", "runtime": ["libc6"]},
    "wine": {"tree": "x86_64", "runtime": ["libwine", "mingw-w64-x86-64-dev"]},
    "guest": {"tree": "i686", "runtime": ["mingw-w64-i686-dev"], "image": ["libwine:i386"]},
}

# A machine whose objects or runtime were not swept in full is checked at every
# SAMPLE_STRIDE-th pattern through all 2^32 (an odd stride meets every pattern's
# residue, so the sample spreads over every exponent and sign): about a million angles
# per profile, a few seconds natively and under Wine.
SAMPLE_STRIDE = 4093
# The emulated machine's sweep of the i686 build: every EMULATED_STRIDE-th pattern.
EMULATED_STRIDE = 1021

NATIVE_DIR = os.path.join(HERE, "build/native/tests/reference")  # --native-dir
BUILD_DIR = os.path.join(HERE, "build")  # --build-dir


def native_program(profile):
    return os.path.join(NATIVE_DIR, "angle-sweep-" + profile)


def tree_dir(target):
    return os.path.join(BUILD_DIR, TARGETS[target]["tree"])


def terms_program(target, profile):
    return os.path.join(tree_dir(target), "tests", "angle_terms_%s%s" % (profile, "" if target == "native" else ".exe"))


def hard_terms_file(profile):
    """The reference's terms of the hard angles, which the native tree writes at build time."""
    return os.path.join(BUILD_DIR, "native/tests/reference/hard-angle-terms-%s.txt" % profile)


def package_versions(names, status=None):
    """"name=version,…" from this machine's package database, or from another status file."""
    command = ["dpkg-query", "-W", "-f", "${Package}=${Version} "] + names
    if status:
        with tempfile.TemporaryDirectory() as admin:
            with open(os.path.join(admin, "status"), "w") as f:
                f.write(status)
            os.makedirs(os.path.join(admin, "info"))
            out = subprocess.run(command[:1] + ["--admindir", admin] + command[1:], capture_output=True, text=True)
    else:
        out = subprocess.run(command, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("sweep: cannot read the versions of %s: %s" % (" ".join(names), out.stderr.strip()))
    return out.stdout.strip().replace(" ", ",")


def cache_value(tree, name):
    with open(os.path.join(tree, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    sys.exit("sweep: %s has no %s; build it first (bash scripts/build.sh --all)" % (tree, name))


def compiler_package(target):
    """The package that owns the C++ compiler this tree was configured with."""
    compiler = os.path.realpath(cache_value(tree_dir(target), "CMAKE_CXX_COMPILER"))
    owner = subprocess.run(["dpkg-query", "-S", compiler], capture_output=True, text=True)
    if owner.returncode != 0:
        return "unpackaged:" + compiler
    return package_versions([owner.stdout.split(":")[0].strip()])


def guest_dir():
    return subprocess.run(["bash", "-c", 'source "$0" && echo "$tilvane_guest_dir"',
                           os.path.join(HERE, "scripts/cache-folders.sh")],
                          capture_output=True, text=True, check=True).stdout.strip()


def image_status():
    """The package database of the guest's root (scripts/guest/make-root.sh), which both
    ways into the guest run."""
    tarball = os.path.join(guest_dir(), "root", "root.tar")
    if not os.path.exists(tarball):
        return None
    out = subprocess.run(["tar", "-xOf", tarball, "./var/lib/dpkg/status"], capture_output=True, text=True)
    return out.stdout if out.returncode == 0 and "Package:" in out.stdout else None


def runtime_packages(target):
    facts = TARGETS[target]
    versions = package_versions(facts["runtime"])
    if "image" in facts:
        status = image_status()
        image = package_versions(facts["image"], status) if status else "unknown"
        versions = "%s,image:%s" % (versions, image)
    return versions


def archive(target, profile):
    path = os.path.join(tree_dir(target), "src", "libtilvane_rotation_%s.a" % profile)
    if not os.path.exists(path):
        sys.exit("sweep: %s is not built; build it first (bash scripts/build.sh --all)" % path)
    return path


def archive_members(path):
    """(name, bytes) of each object in an ar archive, the index and name table left out."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"!<arch>\n"):
        sys.exit("sweep: %s is not an ar archive" % path)
    members, names, at = [], b"", 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name, size = header[:16].decode().strip(), int(header[48:58])
        body = data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)
        if name == "//":
            names = body
        elif name not in ("/", "/SYM64/"):
            if name.startswith("/") and name[1:].isdigit():
                start = int(name[1:])
                name = names[start:names.index(b"\n", start)].decode()
            members.append((name.rstrip("/"), body))
    return sorted(members)


def objects_digest(target, profile):
    """The compiled rotation terms: a digest of the bytes of the library's object files."""
    digest = hashlib.sha256()
    for name, body in archive_members(archive(target, profile)):
        digest.update(b"%s %d\n" % (name.encode(), len(body)))
        digest.update(body)
    return digest.hexdigest()[:16]


def objdump_digest(target, profile):
    """How the record's lines from before keys named the objects: every section's bytes
    and relocations as the tree's objdump prints them, without the file names around
    them. Kept to tie those sweeps to today's objects (adopt)."""
    tree = tree_dir(target)
    out = subprocess.run([cache_value(tree, "CMAKE_OBJDUMP"), "-s", "-r", archive(target, profile)],
                         capture_output=True, text=True, check=True)
    kept = [line for line in out.stdout.splitlines()
            if not line.startswith("In archive") and "file format" not in line]
    return hashlib.sha256("\n".join(kept).encode()).hexdigest()[:16]


def rotation_sources(target, profile):
    """{path: digest} of the project's files that the rotation library is compiled from,
    as the build's dependency lists name them (system headers aside), and its flags."""
    tree = tree_dir(target)
    folder = "src/uv/%s/rotation/" % profile
    objects = "src/CMakeFiles/tilvane_rotation_%s.dir/" % profile  # the library's, not a test's own copy
    with open(os.path.join(tree, "compile_commands.json")) as f:
        commands = [entry for entry in json.load(f) if os.path.relpath(entry["file"], HERE).startswith(folder)
                    and " -o %s" % objects in entry["command"]]
    if not commands:
        sys.exit("sweep: %s has no compile commands for %s; build it first" % (tree, folder))
    compiler = os.path.basename(cache_value(tree, "CMAKE_CXX_COMPILER"))
    files, flags = {}, []
    for entry in sorted(commands, key=lambda e: e["file"]):
        words = shlex.split(entry["command"])
        output = words[words.index("-o") + 1]
        words = words[[os.path.basename(w) for w in words].index(compiler) + 1:]
        kept, skip = [], False
        for word in words:  # what names files or folders is left out: the file list says it
            if skip:
                skip = False
            elif word in ("-o", "-c", "-MT", "-MF", "-I", "-isystem"):
                skip = True
            elif not word.startswith(("-I", "-MD", "-MMD")):
                kept.append(word)
        flags.append(" ".join(kept))
        out = subprocess.run(["ninja", "-C", tree, "-t", "deps", output],
                             capture_output=True, text=True, check=True).stdout.splitlines()
        if not out or "(VALID)" not in out[0]:
            sys.exit("sweep: the dependency list of %s is missing or stale; build %s first" % (entry["file"], tree))
        for line in out[1:]:
            path = os.path.normpath(os.path.join(tree, line.strip()))
            relative = os.path.relpath(path, HERE)
            if line.strip() and not relative.startswith(("..", "build" + os.sep)):
                with open(path, "rb") as source:
                    files[relative] = hashlib.sha256(source.read()).hexdigest()[:12]
    if len(set(flags)) != 1:
        sys.exit("sweep: the files of %s are compiled with different flags:\n  %s" % (folder, "\n  ".join(flags)))
    return files, flags[0]


def source_key(target, profile):
    """(key, files, flags): what a sweep of this target and profile is keyed on."""
    files, flags = rotation_sources(target, profile)
    text = "%s %s\nflags %s\n%s" % (target, profile, flags,
                                   "".join("%s %s\n" % item for item in sorted(files.items())))
    return hashlib.sha256(text.encode()).hexdigest()[:16], files, flags


def build_facts(target, profile):
    return "objects %s compiler %s runtime %s" % (
        objects_digest(target, profile), compiler_package(target), runtime_packages(target))


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%MZ")


def fields(words, name):
    return words[words.index(name) + 1] if name in words else None


class Record:
    """docs/angle-sweep.state, only ever appended to. Lines:
      reference PROFILE FIRST COUNT STRIDE digest D differ N hard N sensitive N …
          the reference's digest of a chunk ("native" in lines from before code ids)
      key K TARGET PROFILE flags-digest F files PATH=DIGEST,…
          what a key stands for, written once: the files the library is compiled from
      build B TARGET PROFILE key K objects O compiler C runtime R [swept-as code|build X]
          a build of key K with its facts, written once; with swept-as, the terms of
          code or build X (and what X was swept as) count for it: adopt checked that
          X's objects are these, byte for byte
      code ID TARGET PROFILE objects O compiler C runtime R
          (before keys) what a code id stood for
      terms TARGET PROFILE FIRST COUNT STRIDE build B|code ID date T digest D reference R same|DIFFERENT
          a chunk of the plug-in's terms as built, against the reference's digest
    Lines that name angles (differ, hard, sensitive, row) follow their chunk's line; the
    "wine" and "guest" lines from before code ids are history and vouch for no code."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.reference = {}  # (profile, first, count, stride) -> the rest of the line
        self.codes = {}  # id -> description (lines from before keys)
        self.keys = {}  # key -> (target, profile, {path: digest}, flags digest)
        self.builds = {}  # build id -> words of its line
        self.terms = {}  # (target, profile, build or code id, first, count, stride) -> verdict line
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    self.read(line.split())

    def read(self, words):
        if len(words) > 5 and words[0] in ("native", "reference") and words[5] == "digest":
            self.reference[(words[1], int(words[2], 16), int(words[3]), int(words[4]))] = " ".join(words[5:])
        elif len(words) > 3 and words[0] == "code":
            self.codes[words[1]] = " ".join(words[2:])
        elif len(words) > 6 and words[0] == "key":
            files = dict(item.split("=", 1) for item in fields(words, "files").split(","))
            self.keys[words[1]] = (words[2], words[3], files, fields(words, "flags-digest"))
        elif len(words) > 5 and words[0] == "build":
            self.builds[words[1]] = words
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
            with open(self.path, "a") as f:  # one write: another run may append beside this one
                f.write("".join([line + "\n"] + ["  " + detail + "\n" for detail in details]))
                f.flush()
                os.fsync(f.fileno())

    def name_key(self, target, profile):
        key, files, flags = source_key(target, profile)
        if key not in self.keys:
            self.append("key %s %s %s flags-digest %s files %s" % (
                key, target, profile, hashlib.sha256(flags.encode()).hexdigest()[:12],
                ",".join("%s=%s" % item for item in sorted(files.items()))))
        return key

    def name_build(self, target, profile, facts=None, adopted=None):
        """adopted: ("code" or "build", id) whose terms count for this build."""
        key = self.name_key(target, profile)
        facts = facts or build_facts(target, profile)
        description = "key %s %s%s" % (key, facts, " swept-as %s %s" % adopted if adopted else "")
        build = hashlib.sha256(("%s %s %s" % (target, profile, description)).encode()).hexdigest()[:16]
        if build not in self.builds:
            self.append("build %s %s %s %s" % (build, target, profile, description))
        return build

    def swept_as(self, build):
        """build and the ids whose terms count for it, following swept-as."""
        ids, words = [build], self.builds.get(build, [])
        if "swept-as" in words:
            kind, other = words[words.index("swept-as") + 1:words.index("swept-as") + 3]
            ids += [other] if kind == "code" else self.swept_as(other)
        return ids

    def builds_of(self, target, profile, key):
        return [b for b, words in self.builds.items()
                if words[2] == target and words[3] == profile and fields(words, "key") == key]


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


def strided_reference(record, profile, stride):
    """The reference's digest of every stride-th pattern, computed once into the record."""
    count = strided_count(stride)
    if record.reference_digest(profile, 0, count, stride) is None:
        rest, details = run_reference_chunk(profile, 0, count, stride)
        record.append("reference %s 0x%08x %d %d %s" % (profile, 0, count, stride, rest), details)
    return record.reference_digest(profile, 0, count, stride)


def reference(args, record):
    """The long run: every angle natively against the reference, each chunk's digest kept;
    and the digests of the strided samples (the guest's and a new machine's check)."""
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
        for stride in (args.stride, SAMPLE_STRIDE):
            strided_reference(record, profile, stride)
        done = [rest.split() for key, rest in record.reference.items() if key[0] == profile and key[3] == 1]
        differ = sum(int(w[w.index("differ") + 1]) for w in done)
        print("reference %s: %d of %d chunks, %d angles differ" % (profile, len(done), len(chunks()), differ))
        failed += differ + (len(done) < len(chunks()))
    return 1 if failed else 0


def terms_command(target, profile, *arguments):
    program = terms_program(target, profile)
    return ([] if target == "native" else ["wine"]) + [program] + [str(a) for a in arguments]


def wine_environment():
    """The private prefix and Wine's settings, as scripts/wine/env.sh sets them for every script;
    the prefix made or checked first (scripts/wine/prefix.sh), as before every Wine program."""
    subprocess.run([os.path.join(HERE, "scripts/wine/prefix.sh")], check=True)
    exported = subprocess.run(["bash", "-c", 'source "$0" && env -0', os.path.join(HERE, "scripts/wine/env.sh")],
                              capture_output=True, check=True).stdout.decode()
    return dict(item.split("=", 1) for item in exported.split("\0") if "=" in item)


def run_program(command):
    """(exit code, output) of a terms program; natively or under Wine."""
    # Output through a file: the Wine server that wine starts keeps a pipe open after it.
    with tempfile.TemporaryFile("w+") as output:
        code = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT, env=wine_environment()).returncode
        output.seek(0)
        return code, output.read()


def run_terms(target, profile, first, count, stride):
    code, text = run_program(terms_command(target, profile, "0x%x" % first, count, stride))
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
    build = {p: record.name_build(target, p) for p in args.profile}
    work = [(p, first, count) for first, count in chunks() for p in args.profile
            if (target, p, build[p], first, count, 1) not in record.terms
            and record.reference_digest(p, first, count, 1) is not None]
    progress = Progress(len(work) << CHUNK_BITS, target)

    def one(item):
        profile, first, count = item
        digest = run_terms(target, profile, first, count, 1)
        expected = record.reference_digest(profile, first, count, 1)
        verdict = "same" if digest == expected else "DIFFERENT"
        record.append("terms %s %s 0x%08x %d 1 build %s date %s digest %s reference %s %s" %
                      (target, profile, first, count, build[profile], today(), digest, expected, verdict))
        if verdict != "same":
            print("%s %s chunk 0x%08x: digest %s, the reference's %s; the angles: angle-sweep-%s sweep 0x%x %d 1" %
                  (target, profile, first, digest, expected, profile, first, count), flush=True)
        progress.add(count, "%s 0x%08x %s" % (profile, first, verdict))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(one, work))
    failed = 0
    for profile in args.profile:
        ok, why = coverage(record, target, profile, build[profile], args.stride)
        print("%s %s: build %s: %s" % (target, profile, build[profile], why))
        failed += not ok
    return 1 if failed else 0


def owned_folder(verb, *args):
    """scripts/owned-folder.sh's verbs: the only way a script here makes or deletes a folder."""
    guard = os.path.join(HERE, "scripts/owned-folder.sh")
    return subprocess.run(["bash", "-c", 'source "$0" && "$@"', guard, verb] + list(args),
                          capture_output=True, text=True, check=True).stdout


def strided_count(stride):
    return (PATTERNS + stride - 1) // stride


def guest_way():
    """How the guest runs here: "native" or "emulated" (scripts/guest/way.sh)."""
    return subprocess.run(["bash", os.path.join(HERE, "scripts/guest/way.sh")],
                          capture_output=True, text=True, check=True).stdout.strip()


def prepare_guest():
    """The guest made or found current (scripts/guest/prepare.sh), before any run in it."""
    out = subprocess.run(["bash", os.path.join(HERE, "scripts/guest/prepare.sh")], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("sweep: the guest could not be prepared:\n%s%s" % (out.stdout[-2000:], out.stderr[-2000:]))


def in_guest(profiles, lines_of, files=()):
    """One entry into the guest: each profile's terms program, FILES, and the lines
    lines_of(profile) gives; the output, and whether every line exited 0."""
    payload = owned_folder("owned_temp").strip()
    try:  # the folder goes also when the run fails or is stopped
        lines = ["wine --version"]
        for path in files:
            shutil.copy(path, payload)
        for profile in profiles:
            shutil.copy(terms_program("guest", profile), payload)
            lines += lines_of(profile, payload)
        with open(os.path.join(payload, "run.sh"), "w") as f:
            f.write("set -e\n" + "\n".join(lines) + "\n")
        # Emulation is slow, and slower still on a busy machine.
        env = dict(os.environ, TILVANE_GUEST_TIMEOUT=os.environ.get("TILVANE_GUEST_TIMEOUT", "3600"))
        out = subprocess.run(["bash", os.path.join(HERE, "scripts/guest/run-in-guest.sh"), payload, "run.sh"],
                             capture_output=True, text=True, env=env)
    finally:
        owned_folder("owned_remove", payload)
    return out.returncode == 0, out.stdout, out.stderr


def guest_digests(profile, ranges):
    """{(first, count): digest} of the i686 terms of each range, in one entry into the guest."""
    ok, output, errors = in_guest([profile], lambda p, _: ["wine angle_terms_%s.exe 0x%x %d 1" % (p, first, count)
                                                           for first, count in ranges])
    found = {(int(m.group(2), 16), int(m.group(3))): m.group(5)
             for m in map(CHUNK_LINE.match, output.splitlines()) if m and m.group(1) == profile}
    if not ok or any(r not in found for r in ranges):
        sys.exit("sweep: guest %s: the terms program failed:\n%s%s" % (profile, output[-3000:], errors[-3000:]))
    return found


SPLIT = 16  # the pieces a differing range is cut into at each step of the search
MOST_ANGLES = 64  # a chunk with more differing angles than this is a difference, not a runtime's unit


def differing_angles(profile, first, count):
    """The angles of a chunk whose i686 terms in the guest differ from the plug-in's native
    terms (which the record holds to the reference's in every chunk): the chunk cut into
    SPLIT pieces, each differing piece again, down to single angles; None past MOST_ANGLES."""
    suspects = [(first, count)]
    while any(c > 1 for _, c in suspects):
        pieces = [(f + i * (c // SPLIT), c // SPLIT) for f, c in suspects for i in range(SPLIT)]
        guest_side = guest_digests(profile, pieces)
        suspects = [piece for piece in pieces if guest_side[piece] != run_terms("native", profile, *piece, 1)]
        if len(suspects) > MOST_ANGLES:
            return None
    return [f for f, _ in suspects]


def runtime_unit_verdict(profile, first, count):
    """("allowed", lines) where every angle of a differing chunk is as from a C runtime one
    unit off, checked in the guest against the reference's terms (angle-sweep expect) as
    the hard-angle check does; ("DIFFERENT", lines) otherwise."""
    if profile != "en-311":  # ja-240 takes no sine or cosine from the runtime
        return "DIFFERENT", []
    angles = differing_angles(profile, first, count)
    if not angles:
        return "DIFFERENT", ["more than %d angles differ" % MOST_ANGLES if angles is None else
                             "no single angle differs: the digests disagree"]
    work = owned_folder("owned_temp").strip()
    try:
        listed, terms_file = os.path.join(work, "angles.txt"), os.path.join(work, "terms-%s.txt" % profile)
        with open(listed, "w") as f:
            f.write("".join("0x%08x\n" % a for a in angles))
        with open(terms_file, "w") as f:
            subprocess.run([native_program(profile), "expect", listed], stdout=f, check=True)
        ok, output, _ = in_guest([profile], lambda p, _: ["wine angle_terms_%s.exe check %s --runtime-within-a-unit" %
                                                          (p, os.path.basename(terms_file))], files=[terms_file])
    finally:
        owned_folder("owned_remove", work)
    lines = [line for line in output.splitlines() if line.startswith("angle 0x")]
    return ("allowed" if ok and len(lines) == len(angles) and all("allowed here" in line for line in lines)
            else "DIFFERENT"), lines


GROUP = 8  # chunks per entry into the guest, whose Wine starts anew at each entry


def guest_every_pattern(args, record):
    """Every pattern of the i686 build in the guest, chunk by chunk, as terms() does for
    native and Wine; entries into the guest side by side, each for GROUP chunks."""
    missing = [(p, f) for f, c in chunks() for p in args.profile if record.reference_digest(p, f, c, 1) is None]
    if missing:
        print("guest: %d chunks have no reference digest yet (sweep-angles.py reference)" % len(missing))
    build = {p: record.name_build("guest", p) for p in args.profile}
    todo = [(p, first, count) for first, count in chunks() for p in args.profile
            if ("guest", p, build[p], first, count, 1) not in record.terms
            and record.reference_digest(p, first, count, 1) is not None]
    groups = [todo[i:i + GROUP] for i in range(0, len(todo), GROUP)]
    progress = Progress(len(todo) << CHUNK_BITS, "guest")

    def one(group):
        for profile in sorted(set(p for p, _, _ in group)):
            ranges = [(first, count) for p, first, count in group if p == profile]
            for (first, count), digest in sorted(guest_digests(profile, ranges).items()):
                expected = record.reference_digest(profile, first, count, 1)
                verdict, details = ("same", []) if digest == expected else runtime_unit_verdict(profile, first, count)
                record.append("terms guest %s 0x%08x %d 1 build %s date %s digest %s reference %s %s" %
                              (profile, first, count, build[profile], today(), digest, expected, verdict), details)
                for line in details:
                    print("guest %s chunk 0x%08x: %s" % (profile, first, line), flush=True)
                progress.add(count, "%s 0x%08x %s" % (profile, first, verdict))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        list(pool.map(one, groups))
    failed = 0
    for profile in args.profile:
        ok, why = coverage(record, "guest", profile, build[profile], 1)
        print("guest %s: build %s: %s" % (profile, build[profile], why))
        failed += not ok
    return 1 if failed else 0


def guest(args, record):
    """The i686 build in the guest: every pattern, or every stride-th in one entry."""
    prepare_guest()
    if args.stride is None:
        args.stride = 1 if guest_way() == "native" else EMULATED_STRIDE
    if args.stride == 1:
        return guest_every_pattern(args, record)
    count = strided_count(args.stride)
    for profile in args.profile:
        strided_reference(record, profile, args.stride)
    ok, output, errors = in_guest(args.profile, lambda p, _: ["wine angle_terms_%s.exe 0 %d %d" % (p, count, args.stride)])
    build = {p: record.name_build("guest", p) for p in args.profile}  # the root is made now
    matches = {m.group(1): m.group(5) for m in map(CHUNK_LINE.match, output.splitlines()) if m}
    if not ok or len(matches) != len(args.profile):
        print(output[-3000:], errors[-3000:])
        return 1
    print(output.splitlines()[0] if output else "")
    failed = 0
    for profile in args.profile:
        expected = record.reference_digest(profile, 0, count, args.stride)
        verdict = "same" if matches[profile] == expected else "DIFFERENT"
        failed += verdict != "same"
        record.append("terms guest %s 0x%08x %d %d build %s date %s digest %s reference %s %s" %
                      (profile, 0, count, args.stride, build[profile], today(), matches[profile], expected, verdict))
        print("guest %s: %d angles, one pattern in every %d: digest %s, the reference's %s: %s" %
              (profile, count, args.stride, matches[profile], expected, verdict))
    return 1 if failed else 0


def coverage(record, target, profile, build, stride):
    """(covered, why): a complete sweep of this build (or of the code it was adopted
    from), and no chunk of it differing. For the guest, every pattern, or else every
    stride-th (the emulated machine's sweep)."""
    ids = record.swept_as(build)
    full = [(first, count, 1) for first, count in chunks()]

    def verdicts_of(wanted):
        verdicts = []
        for first, count, step in wanted:
            found = [record.terms.get((target, profile, i, first, count, step)) for i in ids]
            found = [v for v in found if v]
            verdicts.append(next((v for v in found if v.endswith("DIFFERENT")), found[0] if found else None))
        return verdicts

    wanted, verdicts = full, verdicts_of(full)
    if target == "guest" and not all(verdicts) and stride != 1:
        strided = [(0, strided_count(stride), stride)]
        if all(verdicts_of(strided)):
            wanted, verdicts = strided, verdicts_of(strided)
    bad = sum(1 for v in verdicts if v and v.endswith("DIFFERENT"))
    done = sum(1 for v in verdicts if v)
    if bad:
        return False, "%d of %d chunks DIFFER from the reference" % (bad, len(wanted))
    if done < len(wanted):
        return False, "%d of %d chunks swept" % (done, len(wanted))
    angles = sum(count for _, count, _ in wanted)
    dates = sorted(set(fields(v.split(), "date")[:10] for v in verdicts))
    allowed = sum(1 for v in verdicts if v.endswith("allowed"))
    return True, "%d angles%s, all the same as the reference's%s (%s)" % (
        angles, " in %d chunks" % len(wanted) if len(wanted) > 1 else ", one pattern in every %d" % wanted[0][2],
        "" if not allowed else ", but for angles in %d chunks as from a C runtime one unit off (allowed)" % allowed,
        " to ".join(dates[::len(dates) - 1 or 1]))


def swept_builds(record, target, profile, key, stride):
    """[(build words, why)] of every complete sweep without a difference of this key."""
    found = []
    for build in record.builds_of(target, profile, key):
        ok, why = coverage(record, target, profile, build, stride)
        if ok:
            found.append((record.builds[build], why))
    return found


def facts_text(words):
    return "objects %s, compiler %s, runtime %s" % (fields(words, "objects"), fields(words, "compiler"),
                                                      fields(words, "runtime"))


def run_samples(record, target, profiles):
    """{profile: (passed, lines)}: what a machine whose objects or runtime were not swept
    can change, checked: every hard angle, strictly, and one pattern in every
    SAMPLE_STRIDE against the reference's digest (the record's). The guest's profiles
    share one boot."""
    count = strided_count(SAMPLE_STRIDE)
    results, ready = {}, {}
    for profile in profiles:
        expected = record.reference_digest(profile, 0, count, SAMPLE_STRIDE)
        hard = hard_terms_file(profile)
        if expected is None:
            results[profile] = (False, ["nothing: the record has no reference digest of one pattern in every %d; "
                                        "python3 scripts/dev/sweep-angles.py reference --profile %s writes it" %
                                        (SAMPLE_STRIDE, profile)])
        elif not os.path.exists(hard):
            results[profile] = (False, ["nothing: %s is not built (the native tree writes it)" % hard])
        else:
            ready[profile] = (expected, hard)
    runs = {}  # profile -> (hard check passed, its output lines, the sample's digest or None)
    if target == "guest" and ready:
        def lines_of(p, payload):
            shutil.copy(ready[p][1], os.path.join(payload, "hard-%s.txt" % p))
            allow = " --runtime-within-a-unit" if p == "en-311" else ""
            return ["wine angle_terms_%s.exe check hard-%s.txt%s && echo 'hard-check %s passed' "
                    "|| echo 'hard-check %s FAILED'" % (p, p, allow, p, p),
                    "wine angle_terms_%s.exe 0 %d %d" % (p, count, SAMPLE_STRIDE)]

        _, output, _ = in_guest(list(ready), lines_of)
        lines = output.splitlines()
        digests = {m.group(1): m.group(5) for m in map(CHUNK_LINE.match, lines) if m}
        for p in ready:
            mine = [line for line in lines if " %s:" % p in line or line.startswith("hard angles %s" % p)]
            runs[p] = ("hard-check %s passed" % p in lines, mine, digests.get(p))
    for p in ready if target != "guest" else ():
        code, output = run_program(terms_command(target, p, "check", ready[p][1]))
        hard = (code == 0, [line for line in output.splitlines() if line.strip()])
        code, output = run_program(terms_command(target, p, 0, count, SAMPLE_STRIDE))
        digests = [m.group(5) for m in map(CHUNK_LINE.match, output.splitlines()) if m] if code == 0 else []
        runs[p] = hard + (digests[-1] if digests else None,)
    for p, (hard_ok, hard_lines, digest) in runs.items():
        expected, hard = ready[p]
        with open(hard) as f:
            angles = sum(1 for line in f if line.startswith("0x"))
        allowed = [line for line in hard_lines if "allowed here" in line]
        if not hard_ok:
            verdict = "DIFFERENT"
        elif allowed:
            verdict = "%d as the reference's, %d as from a runtime one unit off (allowed here)" % (
                angles - len(allowed), len(allowed))
        else:
            verdict = "all as the reference's"
        lines = ["every hard angle (%d, %s): %s" % (angles, "a runtime within a unit allowed for en-311"
                                                   if target == "guest" and p == "en-311" else "strict", verdict)]
        lines += ["  " + line for line in hard_lines if not hard_ok or line in allowed][:20]
        lines.append("one pattern in every %d through all 2^32 (%d angles): digest %s, the reference's %s: %s" %
                     (SAMPLE_STRIDE, count, digest or "none (the program failed)", expected,
                      "the same" if digest == expected else "DIFFERENT"))
        results[p] = (hard_ok and digest == expected, lines)
    return results


def covered(args, record):
    """The test command's check: the record covers the rotation-term code as built."""
    target = args.what
    report, failed, to_check = {}, 0, []
    for profile in args.profile:
        key, files, _ = source_key(target, profile)
        full = swept_builds(record, target, profile, key, args.stride)
        what = "every pattern" if any(" chunks" in why for _, why in full) else "one pattern in every %d" % args.stride
        if not full:
            failed += 1
            lines = ["%s %s: key %s: the rotation terms of %s as built for %s (the files they are compiled from, "
                     "or the flags) are not the code that the record swept." % (target, profile, key, profile, target)]
            swept = [k for k, v in record.keys.items() if v[0] == target and v[1] == profile
                     and swept_builds(record, target, profile, k, args.stride)]
            if swept:
                last = record.keys[swept[-1]]
                changed = sorted(p for p in set(files) | set(last[2]) if files.get(p) != last[2].get(p))
                lines.append("  Against the last swept key, %s: %s" % (
                    swept[-1], ", ".join(changed) if changed else "the same files; the flags differ"))
            objects = objects_digest(target, profile)
            same = [b for b, words in record.builds.items() if words[2:4] == [target, profile]
                    and fields(words, "objects") == objects and coverage(record, target, profile, b, args.stride)[0]]
            if same:
                lines.append("  These objects are byte for byte those of swept build %s: tie its sweep to this key "
                             "and commit docs/angle-sweep.state:\n"
                             "    python3 scripts/dev/sweep-angles.py adopt %s --profile %s" % (same[0], target, profile))
            else:
                lines.append("  Sweep them again and commit docs/angle-sweep.state:\n"
                             "    python3 scripts/dev/sweep-angles.py %s --profile %s" % (target, profile))
            report[profile] = lines
            continue
        mine = build_facts(target, profile).split()
        lines = ["%s %s: key %s (%d files and the flags) is swept, %s:" % (target, profile, key, len(files), what)]
        lines += ["  %s: %s" % (facts_text(words), why) for words, why in full]
        if any(fields(w, "objects") == fields(mine, "objects") and fields(w, "runtime") == fields(mine, "runtime")
               for w, _ in full):
            lines.append("  This machine: %s. These objects were swept with this runtime." % facts_text(mine))
        else:
            objects_swept = any(fields(w, "objects") == fields(mine, "objects") for w, _ in full)
            lines.append("  This machine: %s. The objects are %s; %s." % (
                facts_text(mine), "those swept" if objects_swept else "not the ones swept (another compiler)",
                "this runtime was not swept with them" if objects_swept else "so they are checked here"))
            to_check.append(profile)
        report[profile] = lines
    for profile, (ok, lines) in run_samples(record, target, to_check).items():
        report[profile].append("  Checked on this machine:")
        report[profile] += ["    " + line for line in lines]
        if not ok:
            failed += 1
            report[profile].append("  %s: sweep this machine's build in full and commit docs/angle-sweep.state:\n"
                                   "    python3 scripts/dev/sweep-angles.py %s --profile %s" % (
                                       "Not checked" if lines[0].startswith("nothing") else "A difference",
                                       target, profile))
    for profile in args.profile:
        print("\n".join(report[profile]))
    return 1 if failed else 0


def code(args, record):
    for profile in args.profile:
        key, files, flags = source_key(args.what, profile)
        print("%s %s: key %s\n  flags %s\n  files %s\n  %s" % (args.what, profile, key, flags, " ".join(
            "%s=%s" % item for item in sorted(files.items())), build_facts(args.what, profile)))
    return 0


def adopt(args, record):
    """Ties a complete sweep to today's key where this build's rotation objects are the
    ones it swept, so that a change that alters no object (a comment, a header's other
    declarations) needs no new sweep. A build of an earlier key counts when its objects
    digest (the archive's bytes) equals this build's; a sweep from before keys, when the
    objdump digest of its code line, computed on this build, equals it. Each keeps the
    runtime it ran with."""
    target = args.what
    failed = 0
    for profile in args.profile:
        key = record.name_key(target, profile)
        if swept_builds(record, target, profile, key, args.stride):
            print("%s %s: key %s is swept already" % (target, profile, key))
            continue
        mine = build_facts(target, profile).split()
        today_objdump = objdump_digest(target, profile)
        candidates = [("build", b, words) for b, words in record.builds.items()
                      if words[2:4] == [target, profile] and fields(words, "objects") == fields(mine, "objects")]
        candidates += [("code", c, d.split()) for c, d in record.codes.items()
                       if d.split()[:2] == [target, profile] and fields(d.split(), "objects") == today_objdump]
        tied, counted = 0, set()
        for kind, other, words in candidates:
            if other in counted:  # a build tied already stands on this sweep
                continue
            ok, why = coverage(record, target, profile, other, args.stride)
            if not ok:
                print("%s %s: %s %s has these objects but no complete sweep (%s)" % (target, profile, kind, other, why))
                continue
            facts = "objects %s compiler %s runtime %s" % (fields(mine, "objects"), fields(mine, "compiler"),
                                                          fields(words, "runtime"))
            build = record.name_build(target, profile, facts, adopted=(kind, other))
            counted.update(record.swept_as(build))
            tied += 1
            print("%s %s: %s %s swept these objects (%s) with runtime %s: build %s of key %s" % (
                target, profile, kind, other, "objects digest %s" % fields(mine, "objects") if kind == "build"
                else "objdump digest %s, computed on this build" % today_objdump, fields(words, "runtime"),
                build, key))
        if not tied:
            failed += 1
            print("%s %s: key %s: no complete sweep has these objects (%s); sweep them:\n"
                  "    python3 scripts/dev/sweep-angles.py %s --profile %s" % (
                      target, profile, key, fields(mine, "objects"), target, profile))
    return 1 if failed else 0


def hard_list(args, record):
    """Every angle the record names as hard or runtime-dependent, with what it is, sorted."""
    names = {}
    with open(record.path) as f:
        chunk = None
        for line in f:
            words = line.split()
            if words and words[0] in ("native", "reference", "terms", "wine", "guest", "code", "key", "build"):
                chunk = words[1] if words[0] in ("native", "reference") else None
            elif len(words) >= 2 and words[0] in ("hard", "sensitive") and chunk:
                what = "%s %s" % (chunk, "nearest a rounding boundary" if words[0] == "hard" else
                                  "depends on the C runtime (%s)" % words[2])
                names.setdefault(int(words[1], 16), []).append(what)
    path = os.path.join(HERE, "tests/sweep/hard-angles.txt")
    with open(path, "w") as f:
        f.write("# The angles the sweep of every angle found hardest (scripts/dev/sweep-angles.py hard-list\n"
                "# writes this file): the filter could not settle their rounding, or en-311's result\n"
                "# would change with a C runtime one unit off. native.hard_angles.<profile> checks\n"
                "# each against MPFR; native.hard_angle_terms.<profile>, wine.hard_angle_terms.<profile>\n"
                "# and, in the guest under 32-bit Wine, guest.unit_tests check the plug-in's terms as built\n"
                "# for each target against the reference's, angle by angle.\n")
        for bits in sorted(names):
            f.write("0x%08x  %s\n" % (bits, "; ".join(names[bits])))
    print("hard-list: %d angles into %s" % (len(names), os.path.relpath(path, HERE)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("target", choices=["reference", "native", "wine", "guest", "covered", "code", "adopt", "hard-list"])
    parser.add_argument("what", nargs="?", choices=list(TARGETS), help="covered, code, adopt: the target")
    parser.add_argument("--profile", action="append", choices=PROFILES, help="one profile (default: both)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--stride", type=int, help="guest: one pattern in every S (default: 1 where the guest runs "
                        "on this processor, 1021 in the emulated machine)")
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
    if args.stride is None and args.target != "guest":
        args.stride = EMULATED_STRIDE
    if args.target in ("covered", "code", "adopt") and not args.what:
        parser.error("%s needs a target: %s" % (args.target, ", ".join(TARGETS)))
    record = Record(args.state)
    run = {"reference": reference, "native": terms, "wine": terms, "guest": guest, "covered": covered,
           "code": code, "adopt": adopt, "hard-list": hard_list}
    return run[args.target](args, record)


if __name__ == "__main__":
    sys.exit(main())
