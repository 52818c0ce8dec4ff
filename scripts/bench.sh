#!/usr/bin/env bash
# Measured speed, not part of the tests. Two benchmarks, each measuring its subject
# and its baseline side by side in one run, and one costing:
#   1. the per-corner arithmetic, natively per profile (Google Benchmark): transform
#      with the angle prepared once, the mean, and a plain copy of the corners as floor;
#   2. the per-corner arithmetic of the i686 deliverables, which this machine cannot run
#      natively, costed by llvm-mca's pipeline models (scripts/cost-corner.py);
#   3. the whole command in the stand-in host under Wine on 10k, 100k and 1M quads,
#      beside the same host calls made by the stand-in host itself with no plug-in.
# Prints the tables and puts them into README.md between <!-- bench:begin --> and
# <!-- bench:end --> (BENCH_README=FILE for another file).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

TILVANE_NO_DEMO=1 bash scripts/build.sh >/dev/null

tree=build/bench
if [ ! -f "$tree/build.ninja" ]; then
  cmake -S bench -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$tree" >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Other people's work on the machine shows in the figures: its load goes in the note.
cut -d' ' -f1 /proc/loadavg > "$results/load-before"

# Processor models of llvm-mca 14: Zen 3 (the closest it knows to this machine's AMD
# cores) and Skylake (a common Intel core).
mca_models=(znver3 skylake)
for profile in en-311 ja-240; do
  for model in "${mca_models[@]}"; do
    /usr/bin/python3 scripts/cost-corner.py i686-w64-mingw32-objdump \
      "build/i686/src/libtilvane_uv_$profile.a" i686 "$model" > "$results/mca-$profile-$model.tsv"
  done
done

# Three rounds, the profiles taking turns, so that a busy spell of the machine falls on
# both; each figure is the best round's. The whole command loads both profiles' DLLs
# into one stand-in host, which runs them in turn within every repeat.
for round in 1 2 3; do
  for profile in en-311 ja-240; do
    "$tree/uv_bench_$profile" --benchmark_filter=-TransformUnprepared \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      --benchmark_format=json --benchmark_out="$results/$profile-$round.json" >/dev/null
  done
  scripts/wine-run.sh build/x86_64/standin/tilvane-bench-command.exe 9 \
    dist/x64/en-311/Tilvane.dll dist/x64/ja-240/Tilvane.dll 2>&1 >/dev/null | grep '^tsv' > "$results/wine-$round.tsv"
done
cut -d' ' -f1 /proc/loadavg > "$results/load-after"

table=$(/usr/bin/python3 - "$results" "${mca_models[@]}" <<'PY'
import datetime, json, os, sys

results, models = sys.argv[1], sys.argv[2:]
profiles = ("en-311", "ja-240")
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
load = [open(os.path.join(results, name)).read().strip() for name in ("load-before", "load-after")]
out = [f"Measured {datetime.date.today()} on {cpu}, {os.cpu_count()} cores, one used; load average "
       f"{load[0]} before and {load[1]} after the run (other people's work shares the cores). "
       "Each ratio compares two figures taken side by side in one run.", "",
       "Per-corner arithmetic, native x86_64, median of 5 runs of 2^20 corners, the best of 3 rounds "
       "(spread: the transform's medians of the 3 rounds, lowest to highest):", "",
       "| profile | transform Mcorners/s | spread | mean Mcorners/s | copy floor Mcorners/s | copy / transform | copy / mean |",
       "|---|---:|---:|---:|---:|---:|---:|"]
rounds = (1, 2, 3)
transform = {}
for profile in profiles:
    medians = []  # per round: benchmark name to Mcorners/s
    for round in rounds:
        with open(os.path.join(results, f"{profile}-{round}.json")) as f:
            data = json.load(f)
        medians.append({b["run_name"]: b["items_per_second"] / 1e6
                        for b in data["benchmarks"] if b.get("aggregate_name") == "median"})
    best = max(medians, key=lambda speed: speed["Transform"])
    low, high = min(m["Transform"] for m in medians), max(m["Transform"] for m in medians)
    copy = best["CopyFloor"]
    transform[profile] = best["Transform"]
    out.append(f"| {profile} | {best['Transform']:.0f} | {low:.0f}–{high:.0f} | {best['Mean']:.0f} | {copy:.0f} "
               f"| {copy / best['Transform']:.1f} | {copy / best['Mean']:.1f} |")

# The i686 deliverables' own code, costed, beside the speed measured on x86-64.
names = {"znver3": "Zen 3", "skylake": "Skylake"}
cost = {}
for profile in profiles:
    for model in models:
        cycles, instructions = open(os.path.join(results, f"mca-{profile}-{model}.tsv")).read().split()
        cost[profile, model] = (float(cycles), int(instructions))
out += ["", "Per-corner arithmetic of the i686 deliverables, which this machine cannot run: "
        "`ApplyPreparedTransform` as linked into `dist/<profile>/Tilvane.dll`, the path of a finite corner, "
        "costed in cycles per corner (steady state) by llvm-mca 14's model of each named processor, beside "
        "the x86-64 speed measured above; the last row divides ja-240 by en-311:", "",
        "| profile | x86-64 measured ns/corner | "
        + " | ".join(f"i686 cycles/corner, {names.get(m, m)} model" for m in models)
        + " | i686 instructions/corner |",
        "|---|---:|" + "---:|" * len(models) + "---:|"]
for profile in profiles:
    out.append(f"| {profile} | {1e3 / transform[profile]:.2f} | "
               + " | ".join(f"{cost[profile, m][0]:.1f}" for m in models)
               + f" | {cost[profile, models[0]][1]} |")
out.append("| ja-240 / en-311 | " + f"{transform['en-311'] / transform['ja-240']:.2f} | "
           + " | ".join(f"{cost['ja-240', m][0] / cost['en-311', m][0]:.2f}" for m in models)
           + f" | {cost['ja-240', models[0]][1] / cost['en-311', models[0]][1]:.2f} |")

out += ["", "Whole command under Wine (x64 build), every corner selected, dialog answered at once, "
        "both profiles' DLLs in one stand-in host taking turns, best of 9 runs in each of 3 rounds; baseline: the same host calls made by the stand-in host itself. Own: "
        "the plug-in's own cost per quad: the command less its dialog (the dialog window's life, timed inside "
        "each command) less the baseline run right after it, median over the 27 runs, its growth from the row "
        "above per quad added:", "",
        "| profile | quads | command ms | baseline ms | ratio | command ns/quad | baseline ns/quad | own ns/quad |",
        "|---|---:|---:|---:|---:|---:|---:|---:|"]
own = {}
for profile in profiles:
    best, beyond = {}, {}  # quads: lowest command and baseline times; the rounds' medians of the rest
    for round in rounds:
        for line in open(os.path.join(results, f"wine-{round}.tsv")):
            plugin, quads, command, baseline, rest = line.split("\t")[1:]
            if profiles[int(plugin)] != profile:
                continue
            quads, command, baseline, rest = map(float, (quads, command, baseline, rest))
            best[quads] = [min(pair) for pair in zip(best.get(quads, (command, baseline)), (command, baseline))]
            beyond.setdefault(quads, []).append(rest)
    previous = None  # the row above: quads, and the command beyond its dialog and its baseline
    for quads in sorted(best):
        command, baseline = best[quads]
        rest = sorted(beyond[quads])[len(rounds) // 2]
        if previous is None:  # one quad: what the dialog alone costs, nothing to compare
            out.append(f"| {profile} | 1 (the dialog alone) | {command:.1f} | | | | | |")
        else:
            own[profile, quads] = (rest - previous[1]) * 1e6 / (quads - previous[0])
            out.append(f"| {profile} | {quads:,.0f} | {command:.1f} | {baseline:.2f} | {command / baseline:.2f} "
                       f"| {command * 1e6 / quads:,.0f} | {baseline * 1e6 / quads:,.1f} | {own[profile, quads]:,.1f} |")
        previous = (quads, rest)
sizes = sorted({quads for _, quads in own})
out += ["", "Own cost per quad, ja-240 / en-311: "
        + ", ".join(f"{own['ja-240', q] / own['en-311', q]:.2f} up to {q:,.0f} quads" for q in sizes)
        + " (each from the row above; below 100,000 quads the work is smaller than the spread from run to run)."]
print("\n".join(out))
PY
)

echo "$table"

readme=${BENCH_README:-README.md}
if grep -qx '<!-- bench:begin -->' "$readme" && grep -qx '<!-- bench:end -->' "$readme"; then
  /usr/bin/python3 - "$readme" "$table" <<'PY'
import sys
path, table = sys.argv[1], sys.argv[2]
text = open(path).read()
begin, end = "<!-- bench:begin -->\n", "<!-- bench:end -->"
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
new = head + begin + table + "\n" + end + tail
if new != text:
    open(path, "w").write(new)
PY
fi
