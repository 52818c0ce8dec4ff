#!/usr/bin/env python3
"""tilvane-model on its own, natively: what a person meets before and after a run.

  model_files_test.py TILVANE_MODEL

- the corpus's invalid/ models (empty, malformed, asking for hundreds of gigabytes), a
  text file and a missing file: one line that names the file, a non-zero exit, and no
  output file, not even a partial one;
- a target that is not a regular file (a pipe) is written into, never replaced;
- the selection patterns, each against a count made here from the corners;
- writing back: the spider with every fifth corner changed (so that corners sharing a
  vertex part) as OBJ reads back bit for bit, every unchanged corner with its own value;
  as glTF and binary glTF it reads back with the same corners, within the rounding of
  the format's own turn of v;
- a model whose animation the library's check refuses (a hand-made glTF with a key past
  the animation's end) opens, says in one line what it set aside, and writes back like
  the spider; the same model with its keys in order sets nothing aside and keeps its
  animation when written back as glTF.
"""
import base64
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading

CORPUS = "/usr/share/assimp/models"
SPIDER = os.path.join(CORPUS, "OBJ", "spider.obj")
KEY_PAST_END = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key-past-duration.gltf")
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append("%s%s" % (what, ": " + detail if detail else ""))


def tool(*args):
    return subprocess.run([TOOL] + list(args), capture_output=True, text=True, errors="replace")


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def value(hex_bits):
    return struct.unpack("<f", struct.pack("<I", int(hex_bits, 16)))[0]


def bits(x):
    return "%08x" % struct.unpack("<I", struct.pack("<f", x))[0]


def corners(path, *selection):
    run = tool("corners", path, *selection)
    check("corners " + path, run.returncode == 0, run.stderr)
    return [tuple(line.split()) for line in run.stdout.splitlines()]


def refused_models(work):
    cases = [os.path.join(CORPUS, "invalid", name) for name in sorted(os.listdir(os.path.join(CORPUS, "invalid")))]
    cases += [os.path.join(work, "missing.obj")]
    for model in cases:
        mesh = os.path.join(work, "out.mesh")
        run = tool("import", model, mesh)
        lines = run.stderr.splitlines()
        check(model + ": exit", run.returncode in (1, 3), "exit %d" % run.returncode)
        check(model + ": one line naming the file", len(lines) == 1 and lines[0].startswith(model + ": "), run.stderr)
        check(model + ": no output", not os.path.exists(mesh) and not os.path.exists(mesh + ".partial"))


def pipe_target(work):
    fifo = os.path.join(work, "fifo")
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(open(fifo, "rb").read()))
    reader.start()
    run = tool("import", SPIDER, fifo)
    reader.join(30)
    check("pipe: written", run.returncode == 0 and received and received[0].startswith(b"# "), run.stderr)
    check("pipe: still a pipe", os.path.exists(fifo) and not os.path.isfile(fifo))


def selections(work):
    every = corners(SPIDER)
    mesh = os.path.join(work, "spider.mesh")
    tool("import", SPIDER, mesh)
    # Corners per object, from the mesh text: "face N ..." lines after "object" lines.
    per_object = []
    for line in open(mesh):
        if line.startswith("object "):
            per_object.append(0)
        elif line.startswith("face "):
            per_object[-1] += int(line.split()[1])
    inside = sum(1 for u, v in every if 0.25 <= value(u) <= 0.75 and 0.0 <= value(v) <= 0.5)
    rows = [  # selection, expected number of selected corners
        (["--select", "all"], len(every)),
        ([], len(every)),
        (["--select", "mesh:HLeib01"], per_object[0]),
        (["--select", "mesh:#2"], per_object[2]),
        (["--select", "mesh:HLeib01", "--select", "mesh:#2"], per_object[0] + per_object[2]),
        (["--select", "material:Augentex"], per_object[17] + per_object[18]),
        (["--select", "rect:0.75,0.5,0.25,0"], inside),
        (["--select", "mesh:no-such-mesh"], 0),
    ]
    for selection, expected in rows:
        got = len(corners(SPIDER, "--selected", *selection))
        check("selection %s" % " ".join(selection), got == expected, "expected %d, got %d" % (expected, got))
    # mixed restarts its count of faces in every object
    got = len(corners(SPIDER, "--selected", "--select", "mixed"))
    objects_faces, counts = [], []
    for line in open(mesh):
        if line.startswith("object "):
            counts = []
            objects_faces.append(counts)
        elif line.startswith("face "):
            counts.append(int(line.split()[1]))
    mixed = sum(n if f % 3 == 0 else 1 if f % 3 == 1 else 0 for counts in objects_faces for f, n in enumerate(counts))
    check("selection mixed", got == mixed, "expected %d, got %d" % (mixed, got))
    bad = tool("import", SPIDER, mesh, "--select", "rect:1,2,3")
    check("selection rect with three numbers refused", bad.returncode == 2 and "rect" in bad.stderr, bad.stderr)


def write_and_read_back(work, model, name, extensions, every=5):
    """Writes MODEL back with every `every`-th corner changed, in each format, and
    checks what reads back; returns the written files."""
    before = corners(model)
    after = []
    for k, (u, v) in enumerate(before):
        if k % every == 0:
            u, v = bits(f32(value(u) * 0.5 + 0.125)), bits(f32(value(v) * 0.75 + 0.3))
        after.append((u, v))
    after_path = os.path.join(work, name + ".after")
    with open(after_path, "w") as out:
        out.write("".join("%s %s\n" % corner for corner in after))
    # What reading back gives: unchanged corners their own bits; changed ones v turned
    # to the file's direction and back, one float rounding each way.
    wanted = [b if b == a else (a[0], bits(f32(1 - f32(1 - value(a[1]))))) for b, a in zip(before, after)]
    written_files = []
    for extension in extensions:
        written = os.path.join(work, name + "." + extension)
        written_files.append(written)
        run = tool("write", model, after_path, written)
        check("%s: write %s" % (name, extension), run.returncode == 0, run.stderr)
        back = corners(written)
        check("%s.%s: corner count" % (name, extension), len(back) == len(wanted),
              "%d, not %d" % (len(back), len(wanted)))
        if extension == "obj":
            first = next((k for k, (w, b) in enumerate(zip(wanted, back)) if w != b), None)
            check(name + ".obj reads back bit for bit", first is None,
                  first is not None and "corner %d: expected %s, got %s" % (first, wanted[first], back[first]))
        else:
            far = [k for k, (w, b) in enumerate(zip(wanted, back))
                   if abs(value(w[0]) - value(b[0])) > 0 or abs(value(w[1]) - value(b[1])) > 2 ** -22]
            check("%s.%s reads back within the format's rounding" % (name, extension), not far,
                  far and "corner %d: expected %s, got %s" % (far[0], wanted[far[0]], back[far[0]]))
    return written_files


def writing_back(work):
    write_and_read_back(work, SPIDER, "spider", ("obj", "gltf", "glb"))
    check("the texture is copied beside the written model", os.path.exists(os.path.join(work, "SpiderTex.jpg")))
    after = corners(SPIDER)
    short = os.path.join(work, "short.txt")
    with open(short, "w") as out:
        out.write("".join("%s %s\n" % corner for corner in after[:-1]))
    run = tool("write", SPIDER, short, os.path.join(work, "short.obj"))
    check("a corner file of the wrong length is refused", run.returncode == 1 and
          not os.path.exists(os.path.join(work, "short.obj")), run.stderr)


def animation_set_aside(work):
    in_order = os.path.join(work, "keys-in-order.gltf")
    with open(KEY_PAST_END) as f:
        model = json.load(f)
    model["buffers"][1]["uri"] = ("data:application/octet-stream;base64," +
                                  base64.b64encode(struct.pack("<3f", 0, 0.5, 1)).decode())
    with open(in_order, "w") as out:
        json.dump(model, out)
    rows = [  # model, what import says on its error output, animations in the written glTF
        (KEY_PAST_END, [KEY_PAST_END + ": set aside 1 animation, which the tool does not use and the model "
                        "library's check refuses (Validation failed: aiNodeAnim::mPositionKeys[1].mTime "
                        "(1000.00000) is larger than aiAnimation::mDuration (which is 500.00000)); not written back"], 0),
        (in_order, [], 1),
    ]
    for path, said, animations in rows:
        name = os.path.splitext(os.path.basename(path))[0]
        run = tool("import", path, os.path.join(work, name + ".mesh"))
        check(name + ": opens", run.returncode == 0, run.stderr)
        check(name + ": says what it set aside", said == run.stderr.splitlines(), run.stderr)
        check(name + ": summary", run.stdout.endswith("1 faces, 3 corners, largest face 3, 3 selected\n"), run.stdout)
        _, gltf = write_and_read_back(work, path, name, ("obj", "gltf"), every=2)
        written = {}
        if os.path.exists(gltf):
            with open(gltf) as f:
                written = json.load(f)
        check(name + ".gltf: animations", len(written.get("animations", [])) == animations,
              "%d, not %d" % (len(written.get("animations", [])), animations))


if __name__ == "__main__":
    TOOL = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        refused_models(work)
        pipe_target(work)
        selections(work)
        writing_back(work)
        animation_set_aside(work)
    for failure in failures:
        print("FAIL: " + failure)
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)
