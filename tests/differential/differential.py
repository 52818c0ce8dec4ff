#!/usr/bin/env python3
"""The differential runs of a build whose arithmetic cannot be linked with the reference:
the plug-in's program (differential_blocks_PROFILE) prints a digest per block of the
cases, the reference's (tilvane-differential, native tree) the same for the same cases,
and every block whose lines differ is run again by the plug-in's program with each case
printed, which the reference reads back to show the first difference.

  differential.py native WORK PROFILE PROGRAM CORNERS
                      the whole path natively, on a short run
  differential.py guest-prepare WORK LISTS PROFILE PROGRAM
                      before the boot: the run's start value and size in WORK, the
                      part's lists in LISTS (scripts/guest/run-boot.sh); on the emulated
                      way no programs at all
  differential.py guest-check WORK PART PROFILE PROGRAM
                      after it: the guest's digests (in PART) against the reference's,
                      each differing block run again in the guest

TILVANE_DIFFERENTIAL_START (default: the clock) and TILVANE_DIFFERENTIAL_CORNERS
(default 10,000,000) as for native.differential.PROFILE: the same start value names the
same cases there. The start value is printed, so that any run can be repeated.

The guest runs the cases of this build's native.differential.PROFILE where that run
passed (its record, newer than the native programs it vouches for): the reference held
the native code to its bits on those very cases, so the guest's digests are compared with
the native code's, and the reference is asked again only for a block that differs.
Otherwise (the native run did not come first, failed, or another start is asked for) the
guest's own cases are compared with the reference's digests.
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GUEST = os.path.join(ROOT, "scripts", "guest")
SKIPPED = 77  # the part's SKIP_RETURN_CODE
RERUN_AT_MOST = 4  # blocks run again after a difference; more differing blocks fail as they are


def native_tree():
    return os.environ.get("TILVANE_NATIVE_TREE", os.path.join(ROOT, "build", "native"))


def reference_tool():
    return os.path.join(native_tree(), "tests", "reference", "tilvane-differential")


def native_blocks(profile):
    """The native tree's build of the plug-in's side (differential_blocks_PROFILE)."""
    return os.path.join(native_tree(), "tests", "differential_blocks_" + profile)


def native_run(profile):
    """(start, corners) of this build's native.differential run where it passed, else None."""
    folder = os.path.join(native_tree(), "tests", "reference")
    record = os.path.join(folder, "differential-run-%s.txt" % profile)
    vouched = [os.path.join(folder, "differential_" + profile), native_blocks(profile)]
    try:
        words = read_lines(record)[0].split()
        fresh = all(os.path.getmtime(record) > os.path.getmtime(program) for program in vouched)
    except (OSError, IndexError):
        return None
    if len(words) != 4 or words[0] != profile or words[3] != "passed" or not fresh:
        return None
    asked = os.environ.get("TILVANE_DIFFERENTIAL_START")
    if (asked and int(asked, 0) != int(words[1], 0)) or os.environ.get("TILVANE_DIFFERENTIAL_CORNERS"):
        return None
    return words[1], words[2]


def fail(message):
    print("differential: " + message, file=sys.stderr)
    sys.exit(1)


def guest_way():
    run = subprocess.run(["bash", os.path.join(GUEST, "way.sh")], capture_output=True, text=True)
    if run.returncode != 0:
        fail("no way into the guest: " + run.stderr.strip())
    return run.stdout.strip()


def chosen_run():
    start = os.environ.get("TILVANE_DIFFERENTIAL_START") or str(int(time.time()))
    corners = os.environ.get("TILVANE_DIFFERENTIAL_CORNERS") or "10000000"
    return "0x%x" % int(start, 0), str(int(corners, 0))


def expected_digests(work, profile, start, corners, basis):
    """The digests the plug-in's must equal: the native code's on the cases of a native run
    that passed, else the reference's; with what they are and how long they took."""
    path = os.path.join(work, "expected-digests.txt")
    started = time.monotonic()
    if basis == "native":
        subprocess.run([native_blocks(profile), "digests", start, corners, path], check=True)
        what = "the native code's digests (native.differential.%s held it to the reference on these cases)" % profile
    else:
        subprocess.run([reference_tool(), "digests", profile, start, corners, path], check=True)
        what = "the reference's digests"
    return read_lines(path), what, time.monotonic() - started


def read_lines(path):
    with open(path) as f:
        return f.read().splitlines()


def differing_blocks(expected, actual):
    """The block lines of `actual` that are not `expected`'s, and whether both name the
    same run and end whole."""
    whole = (len(expected) == len(actual) and expected[:1] == actual[:1] and actual[-1:] == expected[-1:])
    blocks = [got for want, got in zip(expected, actual) if want != got and got.startswith("block ")]
    return blocks, whole


def compare(work, profile, start, corners, actual, run_block, basis="reference"):
    """The run's verdict: every block line as expected, or every case of each differing
    block agreeing with the reference (run_block(stream, index, state, cases, folder)
    makes its file)."""
    expected, what, seconds = expected_digests(work, profile, start, corners, basis)
    blocks, whole = differing_blocks(expected, actual)
    print("differential %s: start value %s (TILVANE_DIFFERENTIAL_START repeats it), %s corners within ten turns; "
          "%d block lines, %d differ from %s, made in %.1f s"
          % (profile, start, corners, len(expected) - 2, len(blocks), what, seconds))
    if not whole:
        fail("the plug-in's digests are not of the run the reference's are: first lines %s and %s, last %s and %s"
             % (actual[:1], expected[:1], actual[-1:], expected[-1:]))
    if len(blocks) > RERUN_AT_MOST:
        print("differential: %d blocks differ; the first %d are run again" % (len(blocks), RERUN_AT_MOST))
    failed = len(blocks) > RERUN_AT_MOST
    folder = os.path.join(work, "rerun")
    for line in blocks[:RERUN_AT_MOST]:
        print("differential: %s differs; run again with every case, against the reference:" % line)
        _, stream, index, _, state, _, cases, _, _ = line.split()
        # Made anew, marked, through the deletion guard of every script.
        subprocess.run(["bash", "-c", 'source "$0" && owned_remove "$1" && owned_make "$1"',
                        os.path.join(ROOT, "scripts", "owned-folder.sh"), folder], check=True)
        cases_file = run_block(stream, index, state, cases, folder)
        sys.stdout.flush()
        rows = subprocess.run([reference_tool(), "rows", profile, cases_file, "--runtime-within-a-unit"])
        failed = failed or rows.returncode != 0
    if failed:
        fail("%s differs from the reference (start value %s)" % (profile, start))
    if blocks:
        print("differential %s: every case of the differing blocks agrees with the reference (cases drawn otherwise "
              "by another C runtime's tangent, or a runtime one unit off, printed above)" % profile)
    else:
        print("differential %s: every block as the reference's" % profile)


def native(work, profile, program, corners):
    os.makedirs(work, exist_ok=True)
    start, corners = chosen_run()[0], corners
    path = os.path.join(work, "digests.txt")
    subprocess.run([program, "digests", start, corners, path], check=True)

    def run_block(stream, index, state, cases, folder):
        cases_file = os.path.join(folder, "cases.txt")
        subprocess.run([program, "block", stream, index, state, cases, cases_file], check=True)
        return cases_file

    compare(work, profile, start, corners, read_lines(path), run_block)


def guest_prepare(work, lists, profile, program):
    os.makedirs(work, exist_ok=True)
    way = guest_way()
    run = native_run(profile)
    basis = "native" if run else "reference"
    start, corners = run or chosen_run()
    with open(os.path.join(work, "run.txt"), "w") as out:
        out.write("%s %s %s %s\n" % (way, start, corners, basis))
    name = os.path.basename(program)
    files, programs = [], []
    if way == "native":
        files = [program]
        programs = ["wine %s digests %s %s digests.txt" % (name, start, corners)]
    with open(os.path.join(lists, "files"), "w") as out:
        out.write("".join(entry + "\n" for entry in files))
    with open(os.path.join(lists, "programs"), "w") as out:
        out.write("".join(line + "\n" for line in programs))


def guest_check(work, part, profile, program):
    try:
        way, start, corners, basis = read_lines(os.path.join(work, "run.txt"))[0].split()
    except OSError:
        fail("no run.txt in %s: its boot did not prepare the differential run" % work)
    if way != "native":
        print("differential %s: the guest is emulated here, where ten million corners would take too long: the "
              "i686 arithmetic gets the case file of deliverable_cases (guest.plugin_%s) only" % (profile, profile))
        sys.exit(SKIPPED)
    try:
        with open(os.path.join(part, "result")) as result:
            exit_code = int(result.read())
    except OSError:
        fail("no result in %s: its boot did not run the differential run" % part)
    with open(os.path.join(part, "output.log"), errors="replace") as output:
        sys.stdout.write(output.read())
    if exit_code != 0:
        fail("the guest's program ended with %d" % exit_code)
    name = os.path.basename(program)

    def run_block(stream, index, state, cases, folder):
        shutil.copy(program, folder)
        with open(os.path.join(folder, "again.sh"), "w") as script:
            script.write("wine %s block %s %s %s %s cases.txt\n" % (name, stream, index, state, cases))
        subprocess.run([os.path.join(GUEST, "run-in-guest.sh"), folder, "again.sh"], check=True)
        return os.path.join(folder, "cases.txt")

    compare(work, profile, start, corners, read_lines(os.path.join(part, "digests.txt")), run_block, basis)


def main(argv):
    if len(argv) == 6 and argv[1] == "native":
        native(*argv[2:])
    elif len(argv) == 6 and argv[1] == "guest-prepare":
        guest_prepare(*argv[2:])
    elif len(argv) == 6 and argv[1] == "guest-check":
        guest_check(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
