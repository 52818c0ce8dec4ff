#!/usr/bin/env bash
# Measured speed, not part of the tests. Two benchmarks, each measuring its subject
# and its baseline side by side in one run:
#   1. the per-corner arithmetic, natively per profile (Google Benchmark): transform
#      with the angle prepared once, the mean, and a plain copy of the corners as floor;
#   2. the whole command in the stand-in host under Wine on 10k, 100k and 1M quads,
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

for profile in en-311 ja-240; do
  "$tree/uv_bench_$profile" --benchmark_filter=-TransformUnprepared \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$results/$profile.json" >/dev/null
  scripts/wine-run.sh build/x86_64/standin/tilvane-bench-command.exe "dist/x64/$profile/Tilvane.dll" 5 \
    2>&1 >/dev/null | grep '^tsv' > "$results/wine-$profile.tsv"
done

table=$(/usr/bin/python3 - "$results" <<'PY'
import datetime, json, os, platform, sys

results = sys.argv[1]
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
out = [f"Measured {datetime.date.today()} on {cpu}, {os.cpu_count()} cores, one used. "
       "Each ratio compares two figures taken side by side in one run.", "",
       "Per-corner arithmetic, native x86_64, median of 5 runs of 2^20 corners:", "",
       "| profile | transform Mcorners/s | mean Mcorners/s | copy floor Mcorners/s | copy / transform | copy / mean |",
       "|---|---:|---:|---:|---:|---:|"]
for profile in ("en-311", "ja-240"):
    with open(os.path.join(results, profile + ".json")) as f:
        data = json.load(f)
    r = {b["run_name"]: b["items_per_second"] / 1e6
         for b in data["benchmarks"] if b.get("aggregate_name") == "median"}
    copy = r["CopyFloor"]
    out.append(f"| {profile} | {r['Transform']:.0f} | {r['Mean']:.0f} | {copy:.0f} "
               f"| {copy / r['Transform']:.1f} | {copy / r['Mean']:.1f} |")
out += ["", "Whole command under Wine (x64 build), every corner selected, dialog answered at once, "
        "best of 5; baseline: the same host calls made by the stand-in host itself:", "",
        "| profile | quads | command ms | baseline ms | ratio | command ns/quad | baseline ns/quad |",
        "|---|---:|---:|---:|---:|---:|---:|"]
for profile in ("en-311", "ja-240"):
    for line in open(os.path.join(results, f"wine-{profile}.tsv")):
        _, quads, command, baseline = line.split("\t")
        quads, command, baseline = float(quads), float(command), float(baseline)
        if quads == 1:  # one quad: what the dialog alone costs, nothing to compare
            out.append(f"| {profile} | 1 (the dialog alone) | {command:.1f} | | | | |")
            continue
        out.append(f"| {profile} | {quads:,.0f} | {command:.1f} | {baseline:.2f} | {command / baseline:.2f} "
                   f"| {command * 1e6 / quads:,.0f} | {baseline * 1e6 / quads:,.1f} |")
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
