#!/usr/bin/env bash
# Speed of the per-corner arithmetic, natively, per profile: the transform with the
# angle prepared once, the mean of the selection, and a plain copy of the same
# corners as the floor, all measured side by side in one run of each program. Not
# part of the tests. Prints a table and, when README.md has the lines
# <!-- bench:begin --> and <!-- bench:end -->, puts the table between them.
#   bash scripts/bench.sh                     # build (Release), run, table
#   BENCH_VERIFY_MILLIONS=100 bash scripts/bench.sh   # also check the faster ja-240
#                                             # sine products to the bit on 100M cases
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

bash scripts/setup.sh

tree=build/bench
if [ ! -f "$tree/build.ninja" ]; then
  cmake -S bench -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$tree" >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

for profile in en-311 ja-240; do
  "$tree/uv_bench_$profile" --benchmark_filter=-TransformUnprepared \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$results/$profile.json" >/dev/null
done

# --- Whole-command benchmark under Wine: add it here. ------------------------------
# Write one JSON file per profile into "$results" named wine-<profile>.json, shaped
# {"command_ms": <number>, "corners": <number>}; the table below picks it up.
bench_whole_command() {
  :
}
bench_whole_command
# -----------------------------------------------------------------------------------

if [ -n "${BENCH_VERIFY_MILLIONS:-}" ]; then
  "$tree/sine_product_check" "$BENCH_VERIFY_MILLIONS"
fi

table=$(/usr/bin/python3 - "$results" <<'PY'
import json, os, platform, sys

results = sys.argv[1]

def rates(profile):
    with open(os.path.join(results, profile + ".json")) as f:
        data = json.load(f)
    return {b["run_name"]: b["items_per_second"] / 1e6
            for b in data["benchmarks"] if b.get("aggregate_name") == "median"}, data["context"]

lines = ["| profile | transform Mcorners/s | mean Mcorners/s | copy floor Mcorners/s "
         "| copy / transform | copy / mean |",
         "|---|---:|---:|---:|---:|---:|"]
extra = []
context = None
for profile in ("en-311", "ja-240"):
    r, context = rates(profile)
    copy = r["CopyFloor"]
    lines.append(f"| {profile} | {r['Transform']:.0f} | {r['Mean']:.0f} | {copy:.0f} "
                 f"| {copy / r['Transform']:.1f} | {copy / r['Mean']:.1f} |")
    for name, label in (("TransformDoublePrecisionLoop", "x87 product at double precision, set once per run"),
                        ("TransformDoublePrecisionCorner", "x87 product at double precision, set per corner"),
                        ("TransformIntegerSine", "integer product"),
                        ("TransformPlainSineInexact", "plain double product, not exact (ceiling)")):
        if name in r:
            extra.append(f"| {profile} | {label} | {r[name]:.0f} | {r[name] / r['Transform']:.1f} |")
    wine = os.path.join(results, f"wine-{profile}.json")
    if os.path.exists(wine):
        with open(wine) as f:
            w = json.load(f)
        extra.append(f"| {profile} | whole command under Wine, {w['corners']} corners "
                     f"| {w['corners'] / w['command_ms'] / 1e3:.0f} | |")

out = [f"Native x86_64 build on {context['num_cpus']} cores at {context['mhz_per_cpu']} MHz, "
       "one core used; median of 5 runs of 2^20 corners; measured side by side in one "
       "program per profile.", ""]
out += lines
if extra:
    out += ["", "| profile | ja-240 transform variant | Mcorners/s | × shipped |", "|---|---|---:|---:|"]
    out += extra
print("\n".join(out))
PY
)

echo "$table"

readme=${BENCH_README:-README.md}  # another file for a trial run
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
