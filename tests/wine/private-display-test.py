#!/usr/bin/env python3
"""private-display-test.py CTEST BUILD TEST...: the Wine session's fixtures and each TEST,
run with the command and environment that ctest gives them, on a copy of the private
prefix and with DISPLAY naming a display of this test's own, on which no client may
connect: neither a test's program nor the desktop process that the session's first
program starts. Its control: xdpyinfo, a client of that DISPLAY, is seen there.

The display is a listener on the abstract X socket of a free display number that
records each client and lets it go; it leaves nothing in /tmp."""
import json
import os
import socket
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = ("wine.prefix", "wine.session_end")


def owned(function, *arguments):
    """scripts/owned-folder.sh's FUNCTION: its output; the deletion guard of every script."""
    script = 'source "$0" && "$@"'
    return subprocess.run(["bash", "-c", script, os.path.join(HERE, "scripts/owned-folder.sh"), function] +
                          list(arguments), check=True, capture_output=True, text=True).stdout.strip()


class RecordingDisplay:
    """Listens on the abstract socket of the first free display from 100 up; each client
    that connects is recorded by its process id and command line, then let go."""

    def __init__(self):
        for number in range(100, 1000):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                listener.bind("\0/tmp/.X11-unix/X%d" % number)
            except OSError:
                listener.close()
                continue
            listener.listen(16)
            self.display, self.listener, self.clients = ":%d" % number, listener, []
            threading.Thread(target=self.serve, daemon=True).start()
            return
        sys.exit("private-display-test: no free display number")

    def serve(self):
        while True:
            client, _ = self.listener.accept()
            credentials = client.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12)
            pid = int.from_bytes(credentials[:4], sys.byteorder)
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                command = "(gone)"
            self.clients.append("pid %d: %s" % (pid, command))
            client.close()


def as_ctest_runs(test, base):
    """(command, environment, folder) of TEST as ctest runs it."""
    environment = dict(base)
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            environment.update(item.split("=", 1) for item in prop["value"])
        elif prop["name"] == "ENVIRONMENT_MODIFICATION":
            for item in prop["value"]:
                name, change = item.split("=", 1)
                operation, _, value = change.partition(":")
                if operation == "set":
                    environment[name] = value
                elif operation == "unset":
                    environment.pop(name, None)
                else:
                    sys.exit("private-display-test: %s: ENVIRONMENT_MODIFICATION %s not read here" % (test["name"], item))
    folder = next((p["value"] for p in test.get("properties", []) if p["name"] == "WORKING_DIRECTORY"), None)
    return test["command"], environment, folder


def main(ctest, build, names):
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = {test["name"]: test for test in json.loads(listing)["tests"]}
    display = RecordingDisplay()

    # The control: a client of DISPLAY is seen.
    subprocess.run(["xdpyinfo", "-display", display.display], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not display.clients:
        print("FAIL: the control: xdpyinfo on %s was not seen there" % display.display)
        return 1
    print("ok: the control: xdpyinfo seen on %s (%s)" % (display.display, display.clients[0]))
    display.clients.clear()

    # What this test's own run sets is left out: each test brings its own environment.
    base = {name: value for name, value in os.environ.items()
            if name not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "TILVANE_WINE_DISPLAY")}
    prefix = subprocess.run(["bash", "-c", 'source "$0" && printf %s "$WINEPREFIX"',
                             os.path.join(HERE, "scripts/wine/env.sh")], env=base, check=True,
                            capture_output=True, text=True).stdout
    scratch = os.path.join(build, "tests", "private-display")
    owned("owned_remove", scratch)
    owned("owned_make", scratch)
    failed = 0
    try:
        # A Wine server of its own, on a copy of the prepared prefix (without its server folder).
        copy = os.path.join(scratch, "prefix")
        os.mkdir(copy)
        entries = [os.path.join(prefix, e) for e in os.listdir(prefix) if e != "tmp"]
        subprocess.run(["cp", "-a", "--reflink=auto"] + entries + [copy], check=True)
        base.update(TILVANE_WINEPREFIX=copy, DISPLAY=display.display)
        log = os.path.join(scratch, "output")
        for name in (FIXTURES[0],) + tuple(names) + (FIXTURES[1],):
            command, environment, folder = as_ctest_runs(tests[name], base)
            # Through a file: Wine's own processes hold a pipe open after the program.
            with open(log, "w+") as output:
                status = subprocess.run(command, env=environment, cwd=folder, stdin=subprocess.DEVNULL,
                                        stdout=output, stderr=subprocess.STDOUT, timeout=600).returncode
                output.seek(0)
                text = output.read()
            if status != 0:
                print(text)
                print("FAIL: %s exited %d" % (name, status))
                failed = 1
            else:
                print("ok: %s ran, with DISPLAY=%s" % (name, display.display))
    finally:
        owned("owned_remove", scratch)
    for client in display.clients:
        print("FAIL: a client connected to the person's display: %s" % client)
        failed = 1
    if not display.clients:
        print("ok: no client connected to %s" % display.display)
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
