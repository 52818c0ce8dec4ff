#!/usr/bin/env python3
"""Real models through the plug-in: the textured models of the Debian model corpus
(package assimp-testmodels), each read by tools/model, run through the plug-in in the
stand-in host with a mixed selection (whole faces and single corners) and the transform
of transform.steps typed into the dialog, and every corner checked against the
reference: each selected corner bit for bit, every other one unchanged.

  corpus.py prepare MODELS               read every model of the corpus into MODELS (the
                                         fixture)
  corpus.py wine WORK MODELS PROFILE PLUGIN HOST
                                         one Wine start of HOST (tilvane-model-host.exe)
                                         for all models, then the check
  corpus.py write WORK MODELS PROFILE    every model written back with that run's corners
  corpus.py guest-prepare WORK LISTS MODELS HOST PLUGIN_EN PLUGIN_JA
  corpus.py guest-check WORK PART        on both 32-bit DLLs in a boot of the guest
                                         (scripts/guest/run-boot.sh: its part's lists go to
                                         LISTS before the boot, its results come in PART):
                                         every model where the guest runs on this
                                         processor, the subset with the largest faces and
                                         meshes in the emulated machine; MODELS is used
                                         when prepare filled it from the present tool and
                                         corpus, else the corpus is read into WORK/models

The native tools come from the native tree (TILVANE_NATIVE_TREE, default build/native).
"""
import concurrent.futures
import hashlib
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CORPUS = "/usr/share/assimp/models"
SELECTION = "mixed"
STEPS = os.path.join(HERE, "transform.steps")
FIELDS = range(1011, 1018)  # center u, v, move u, v, scale u, v, angle: the reference's order


def profile_locales():
    """{profile: the locale its programs run under}, from res/profiles.txt."""
    with open(os.path.join(ROOT, "res", "profiles.txt")) as table:
        return dict(line.split() for line in table if line.strip() and not line.startswith("#"))


LANG = profile_locales()
WORKERS = 2
SUMMARY = re.compile(r": (\d+) objects \((\d+) with texture coordinates\), (\d+) faces, (\d+) corners, "
                     r"largest face (\d+), (\d+) selected$")


def native_tree():
    return os.environ.get("TILVANE_NATIVE_TREE", os.path.join(ROOT, "build", "native"))


def model_tool():
    return os.path.join(native_tree(), "tools", "model", "tilvane-model")


def reference_tool():
    return os.path.join(native_tree(), "tests", "reference", "tilvane-reference")


def fail(message):
    print("corpus: " + message, file=sys.stderr)
    sys.exit(1)


def parallel(function, items):
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        return list(pool.map(function, items))


def read_table(models_dir):
    """The models that prepare found: one dict per model, in corpus order."""
    models = []
    with open(os.path.join(models_dir, "models.tsv")) as table:
        for line in table:
            index, path, objects, faces, corners, largest, selected = line.rstrip("\n").split("\t")
            models.append(dict(index=index, path=path, objects=int(objects), faces=int(faces),
                               corners=int(corners), largest=int(largest), selected=int(selected),
                               mesh=os.path.join(models_dir, index + ".mesh"),
                               selected_corners=os.path.join(models_dir, index + ".selected")))
    return models


def corpus_files():
    return sorted(os.path.join(folder, name) for folder, _, names in os.walk(CORPUS) for name in names
                  if not os.path.relpath(folder, CORPUS).startswith("invalid"))


def inputs_identity(files):
    """What the prepared models follow from: the model tool and the libraries it loads,
    the corpus files, and this script. The same identity means the same models."""
    digest = hashlib.sha256()
    for path in [model_tool(), os.path.abspath(__file__)]:
        with open(path, "rb") as f:
            digest.update(f.read())
    ldd = subprocess.run(["ldd", model_tool()], capture_output=True, text=True).stdout
    libraries = sorted(set(re.findall(r"=> (/\S+)", ldd)))
    for path in libraries + files:
        stat = os.stat(path)
        digest.update(("%s %d %d\n" % (os.path.realpath(path), stat.st_size, stat.st_mtime_ns)).encode())
    return digest.hexdigest()


def prepare(models_dir):
    """Reads every model of the corpus but the invalid/ folder (its own test) into a mesh
    text in MODELS_DIR. A model the library refuses or that has no texture coordinates is
    left out; any other outcome (a crash) fails. The identity of the inputs is written
    last, once every model is in place."""
    if not os.path.isdir(CORPUS):
        fail(CORPUS + " is missing: scripts/setup.sh installs assimp-testmodels")
    files = corpus_files()
    stamp = os.path.join(models_dir, "prepared-from")
    if os.path.exists(stamp):
        os.remove(stamp)
    os.makedirs(models_dir, exist_ok=True)

    def read(numbered):
        number, path = numbered
        index = "%03d" % number
        mesh = os.path.join(models_dir, index + ".mesh")
        run = subprocess.run([model_tool(), "import", path, mesh, "--select", SELECTION,
                              "--selected-corners", os.path.join(models_dir, index + ".selected")],
                             capture_output=True, text=True, errors="replace")
        return index, path, run

    started = time.monotonic()
    rows, refused, untextured = [], 0, 0
    for index, path, run in parallel(read, enumerate(files)):
        if run.returncode == 0:
            match = SUMMARY.search(run.stdout.strip())
            objects, with_uv, faces, corners, largest, selected = match.groups()
            rows.append("\t".join([index, path, with_uv, faces, corners, largest, selected]))
        elif run.returncode == 1:
            refused += 1
        elif run.returncode == 3:
            untextured += 1
        else:
            fail("%s: tilvane-model import ended with %d\n%s" % (path, run.returncode, run.stderr))
    with open(os.path.join(models_dir, "models.tsv"), "w") as table:
        table.write("".join(row + "\n" for row in rows))
    print("corpus: %d files read in %.1f s: %d with texture coordinates, %d without, %d refused by the library"
          % (len(files), time.monotonic() - started, len(rows), untextured, refused))
    if not rows:
        fail("no textured model found")
    with open(stamp, "w") as out:
        out.write(inputs_identity(files) + "\n")


def prepared(models_dir):
    """True when prepare filled MODELS_DIR from the present tool, libraries and corpus."""
    try:
        with open(os.path.join(models_dir, "prepared-from")) as stamp:
            recorded = stamp.read().strip()
    except OSError:
        return False
    return os.path.isdir(CORPUS) and recorded == inputs_identity(corpus_files())


def transform_bits():
    """The seven values the dialog stores for the texts that transform.steps types."""
    texts = {}
    with open(STEPS) as steps:
        for line in steps:
            match = re.match(r'\s*type (\d+) "(.*)"\s*$', line)
            if match:
                texts[int(match.group(1))] = match.group(2)
    bits = []
    for field in FIELDS:
        run = subprocess.run([reference_tool(), "field", texts[field]], capture_output=True, text=True, check=True)
        bits.append(run.stdout.strip())
    return bits


def expect(models, profile, folder):
    """The reference's result for every selected corner of every model."""
    bits = transform_bits()
    os.makedirs(folder, exist_ok=True)

    def one(model):
        with open(model["selected_corners"], "rb") as selected, \
             open(os.path.join(folder, model["index"] + ".expected"), "wb") as out:
            subprocess.run([reference_tool(), "transform", profile] + bits, stdin=selected, stdout=out, check=True)

    parallel(one, models)


def check(models, profile, folder):
    def one(model):
        return subprocess.run([model_tool(), "check", model["path"], os.path.join(folder, model["index"] + ".after"),
                               os.path.join(folder, model["index"] + ".expected"), "--select", SELECTION],
                              capture_output=True, text=True, errors="replace")

    failures = [(model, run) for model, run in zip(models, parallel(one, models)) if run.returncode != 0]
    for model, run in failures[:5]:
        print("%s FAILED (%s):\n%s" % (profile, model["path"], run.stderr), file=sys.stderr)
    return len(failures)


def describe(models):
    return ("%d models, %d objects, %d faces, %d corners (%d selected), largest face %d corners, "
            "largest model %d corners" % (len(models), sum(m["objects"] for m in models),
                                          sum(m["faces"] for m in models), sum(m["corners"] for m in models),
                                          sum(m["selected"] for m in models), max(m["largest"] for m in models),
                                          max(m["corners"] for m in models)))


def wine(work, models_dir, profile, plugin, host):
    models = read_table(models_dir)
    folder = os.path.join(work, profile)
    started = time.monotonic()
    expect(models, profile, folder)
    expected_seconds = time.monotonic() - started
    jobs = os.path.join(folder, "jobs.txt")
    with open(jobs, "w") as out:
        for model in models:
            out.write("%s=%s\n" % (model["mesh"], os.path.join(folder, model["index"] + ".after")))
    started = time.monotonic()
    run = subprocess.run([os.path.join(ROOT, "scripts", "wine", "run.sh"), host, plugin, "--script", STEPS,
                          "--jobs", jobs], env=dict(os.environ, LANG=LANG[profile]),
                         capture_output=True, text=True, errors="replace")
    wine_seconds = time.monotonic() - started
    if run.returncode != 0:
        print(run.stdout[-3000:] + run.stderr[-3000:], file=sys.stderr)
        fail("%s: the stand-in host ended with %d" % (profile, run.returncode))
    started = time.monotonic()
    failed = check(models, profile, folder)
    check_seconds = time.monotonic() - started
    print("corpus %s under Wine: %s; reference %.1f s, Wine (one start) %.1f s, check %.1f s"
          % (profile, describe(models), expected_seconds, wine_seconds, check_seconds))
    if failed:
        fail("%s: %d of %d models differ" % (profile, failed, len(models)))
    print("corpus %s: every selected corner as the reference, every other one unchanged" % profile)


def write_back(work, models_dir, profile):
    """Every model written back with the plug-in's corners of the run under Wine: as OBJ
    it must be written; as binary glTF the library's writer refuses some models (and
    crashes on one), which must come out as one line, never a crash or a stray file."""
    models = read_table(models_dir)
    folder = os.path.join(work, profile, "written")
    os.makedirs(folder, exist_ok=True)

    def one(job):
        model, extension = job
        target = os.path.join(folder, model["index"] + "." + extension)
        run = subprocess.run([model_tool(), "write", model["path"],
                              os.path.join(work, profile, model["index"] + ".after"), target],
                             capture_output=True, text=True, errors="replace")
        return model, extension, target, run

    started = time.monotonic()
    jobs = [(model, extension) for model in models for extension in ("obj", "glb")]
    written, refused, bad = 0, [], []
    for model, extension, target, run in parallel(one, jobs):
        lines = run.stderr.splitlines()
        if run.returncode == 0 and os.path.exists(target):
            written += 1
        elif extension == "glb" and run.returncode == 1 and len(lines) == 1 and lines[0].startswith(target + ": "):
            refused.append("%s: %s" % (os.path.relpath(model["path"], CORPUS), lines[0][len(target) + 2:]))
        else:
            bad.append("%s as %s: exit %d\n%s" % (model["path"], extension, run.returncode, run.stderr))
    stray = [name for name in os.listdir(folder) if name.startswith(".tilvane-export") or name.endswith(".partial")]
    print("corpus %s written back: %d of %d files in %.1f s; refused by the library's glTF writer: %d"
          % (profile, written, len(jobs), time.monotonic() - started, len(refused)))
    for line in refused:
        print("  " + line)
    for line in bad[:5]:
        print("FAILED: " + line, file=sys.stderr)
    if bad or stray:
        fail("%d models not written as they should be; stray files: %s" % (len(bad), stray))


def subset(models):
    """The three models with the largest faces and the two with the largest meshes
    (corners per mesh). The guest's time goes mostly into opening the dialog, once per
    mesh, so large models of many small meshes are left to the run under Wine."""
    by_face = sorted(models, key=lambda m: (-m["largest"], m["index"]))[:3]
    by_size = sorted(models, key=lambda m: (-m["corners"] // m["objects"], m["index"]))[:2]
    chosen = {m["index"]: m for m in by_face + by_size}
    return [chosen[index] for index in sorted(chosen)]


def guest_way():
    """native or emulated (scripts/guest/way.sh)."""
    run = subprocess.run(["bash", os.path.join(ROOT, "scripts", "guest", "way.sh")], capture_output=True, text=True)
    if run.returncode != 0:
        fail("no way into the guest: " + run.stderr.strip())
    return run.stdout.strip()


def guest_prepare(work, lists, models_dir, host, plugin_en, plugin_ja):
    """Before the boot: the chosen models' expected corners in WORK, and the part's lists
    for scripts/guest/run-boot.sh (files, programs) in LISTS."""
    os.makedirs(work, exist_ok=True)
    # The models as corpus.prepare read them in this run (a fixture of the whole check);
    # read here only when this test runs without it.
    if prepared(models_dir):
        print("corpus: the models read by corpus.prepare, in " + models_dir)
    else:
        models_dir = os.path.join(work, "models")
        prepare(models_dir)
    way = guest_way()
    models = read_table(models_dir)
    if way != "native":
        models = subset(models)
    with open(os.path.join(work, "chosen.txt"), "w") as out:
        out.write(way + "\n" + models_dir + "\n" + "".join(m["index"] + "\n" for m in models))
    files = ["tilvane-model-host.exe=" + host, "en-311/Tilvane.dll=" + plugin_en,
             "ja-240/Tilvane.dll=" + plugin_ja, "transform.steps=" + STEPS]
    lines = []
    for profile in LANG:
        folder = os.path.join(work, profile)
        expect(models, profile, folder)
        # Only this boot's corners are checked after it.
        for model in models:
            after = os.path.join(folder, model["index"] + ".after")
            if os.path.exists(after):
                os.remove(after)
        jobs = os.path.join(work, profile + "-jobs.txt")
        with open(jobs, "w") as out:
            for model in models:
                out.write("models/%s.mesh=%s/%s.after\n" % (model["index"], profile, model["index"]))
        files.append("%s-jobs.txt=%s" % (profile, jobs))
        lines.append("LANG=%s wine tilvane-model-host.exe %s/Tilvane.dll --script transform.steps --jobs %s-jobs.txt"
                     % (LANG[profile], profile, profile))
    files += ["models/%s.mesh=%s" % (m["index"], m["mesh"]) for m in models]
    with open(os.path.join(lists, "files"), "w") as out:
        out.write("".join(entry + "\n" for entry in files))
    with open(os.path.join(lists, "programs"), "w") as out:
        out.write("".join(line + "\n" for line in lines))


def guest_check(work, part):
    """After the boot: what the part's programs printed, and every corner they wrote
    checked against the reference."""
    with open(os.path.join(work, "chosen.txt")) as listed:
        way, models_dir, *indices = listed.read().splitlines()
    models = [m for m in read_table(models_dir) if m["index"] in indices]
    try:
        with open(os.path.join(part, "result")) as result:
            exit_code = int(result.read())
    except OSError:
        fail("no result in %s: its boot did not run the corpus" % part)
    with open(os.path.join(part, "output.log"), errors="replace") as output:
        sys.stdout.write(output.read())
    failed = 0
    for profile in LANG:
        folder = os.path.join(work, profile)
        for model in models:
            after = os.path.join(part, profile, model["index"] + ".after")
            if os.path.exists(after):
                os.replace(after, os.path.join(folder, model["index"] + ".after"))
        failed += check(models, profile, folder)
    print("corpus in the guest (%s way), both 32-bit DLLs: %s" % (way, describe(models)))
    if way == "native":
        print("  every textured model of the corpus")
    for model in models if way != "native" else []:
        print("  %s: %d corners, largest face %d" % (os.path.relpath(model["path"], CORPUS), model["corners"],
                                                   model["largest"]))
    if exit_code != 0 or failed:
        fail("the guest run ended with %d; %d model checks differ" % (exit_code, failed))


def main(argv):
    if len(argv) == 3 and argv[1] == "prepare":
        prepare(argv[2])
    elif len(argv) == 7 and argv[1] == "wine":
        wine(*argv[2:])
    elif len(argv) == 5 and argv[1] == "write":
        write_back(*argv[2:])
    elif len(argv) == 8 and argv[1] == "guest-prepare":
        guest_prepare(*argv[2:])
    elif len(argv) == 4 and argv[1] == "guest-check":
        guest_check(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
