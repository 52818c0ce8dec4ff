#!/usr/bin/env python3
"""The users' zip of a profile is the same bytes from two builds done differently.

  same_zip_test.py PROFILE DLL

Packs DLL twice with scripts/package-zip.sh, the second time as another clone on
another day would: its copy of the DLL with another time and mode, under another umask
and time zone. The two zips must be equal byte for byte, and hold Tilvane.dll,
README.txt and LICENSE.txt in that order, each with mode 644, the commit's time and the
bytes of the DLL, the profile's text and the licence. A packing that fails (a DLL that
is not there) leaves neither its folder nor a zip behind.
"""
import os
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def check(what, expected, actual):
    if expected != actual:
        failures.append("%s: expected %r, actual %r" % (what, expected, actual))


def run_packing(dll, out, umask=0o022, zone="UTC0", temp=None):
    environment = dict(os.environ, TZ=zone)
    environment.pop("SOURCE_DATE_EPOCH", None)
    if temp:
        environment["TMPDIR"] = temp
    return subprocess.run(["bash", os.path.join(ROOT, "scripts", "package-zip.sh"), PROFILE, dll, out],
                          env=environment, preexec_fn=lambda: os.umask(umask), capture_output=True, text=True)


def pack(work, name, dll, umask, zone, dll_time):
    os.makedirs(os.path.join(work, name))
    copy = os.path.join(work, name, "Tilvane.dll")
    with open(dll, "rb") as source, open(copy, "wb") as target:
        target.write(source.read())
    os.chmod(copy, 0o777 & ~umask)
    os.utime(copy, (dll_time, dll_time))
    out = os.path.join(work, name, "Tilvane-%s.zip" % PROFILE)
    run = run_packing(copy, out, umask, zone)
    if run.returncode != 0:
        sys.exit("package-zip.sh exited %d: %s" % (run.returncode, run.stderr))
    with open(out, "rb") as f:
        return out, f.read()


if __name__ == "__main__":
    PROFILE, DLL = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        first, first_bytes = pack(work, "a", DLL, 0o022, "UTC0", time.time())
        _, second_bytes = pack(work, "b", DLL, 0o077, "JST-9", 1000000000)
        if first_bytes != second_bytes:
            at = next((k for k, (a, b) in enumerate(zip(first_bytes, second_bytes)) if a != b),
                      min(len(first_bytes), len(second_bytes)))
            failures.append("the two zips differ from byte %d on (%d and %d bytes): %s against %s" % (
                at, len(first_bytes), len(second_bytes), first_bytes[at:at + 8].hex(), second_bytes[at:at + 8].hex()))
        # A zip's time is the DOS time: local time in two-second steps, an odd second
        # rounded up; the packing takes it in UTC.
        commit = int(subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True,
                                    text=True, check=True).stdout)
        want_time = tuple(time.gmtime(commit + (commit & 1))[:6])
        with open(DLL, "rb") as f:
            dll_bytes = f.read()
        with open(os.path.join(ROOT, "res", PROFILE, "user-readme.txt"), "rb") as f:
            text_bytes = f.read()
        with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
            licence_bytes = f.read()
        with zipfile.ZipFile(first) as archive:
            entries = archive.infolist()
            check("entries", ["Tilvane.dll", "README.txt", "LICENSE.txt"], [entry.filename for entry in entries])
            for entry, content in zip(entries, [dll_bytes, text_bytes, licence_bytes]):
                check(entry.filename + " time", want_time, entry.date_time)
                check(entry.filename + " mode", "0o100644", oct(entry.external_attr >> 16))
                check(entry.filename + " extra fields", b"", entry.extra)
                check(entry.filename + " bytes", True, archive.read(entry) == content)
        temp, out = os.path.join(work, "temp"), os.path.join(work, "failed.zip")
        os.makedirs(temp)
        run = run_packing(os.path.join(work, "no-such.dll"), out, temp=temp)
        check("exit status of a packing without its DLL", True, run.returncode != 0)
        check("left behind by a packing that failed", [], sorted(os.listdir(temp)) +
              [name for name in os.listdir(work) if name.startswith("failed.zip")])
    for failure in failures:
        print("FAIL: " + failure)
    print("%s: %d failures" % (PROFILE, len(failures)))
    sys.exit(1 if failures else 0)
