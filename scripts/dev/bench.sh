#!/usr/bin/env bash
# Measured speed, not part of the tests. Two benchmarks, each measuring its subject
# and its baseline side by side in one run, and one costing:
#   1. the per-corner arithmetic, natively per profile (Google Benchmark): transform
#      with the angle prepared once, the mean, and a plain copy of the corners as floor;
#   2. the apply pass's loop for one selected corner in the i686 deliverables, costed by
#      llvm-mca's pipeline models of named processors, not timed on this one
#      (scripts/dev/cost-corner.py, from the DLL's twin that keeps its symbols);
#   3. the whole command in the stand-in host under Wine on 10k, 100k and 1M quads,
#      beside the same host calls made by the stand-in host itself with no plug-in.
# scripts/dev/bench-tables.py prints the tables and puts them into docs/speed.md between
# <!-- bench:begin --> and <!-- bench:end --> (BENCH_PAGE=FILE for another file).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$here"

bash scripts/build.sh --all >/dev/null

tree=build/bench
if [ ! -f "$tree/build.ninja" ]; then
  cmake -S bench -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$tree" >/dev/null
cmake --build build/i686 --target tilvane_en-311_symbols tilvane_ja-240_symbols >/dev/null
cmake --build build/x86_64 --target tilvane-bench-command >/dev/null

source scripts/owned-folder.sh
results=$(owned_temp)
trap 'owned_remove "$results"' EXIT

# Whatever else runs on the machine shows in the figures: its load goes in the note.
cut -d' ' -f1 /proc/loadavg > "$results/load-before"

# Processor models of llvm-mca 14: Zen 3 (the closest it knows to this machine's AMD
# cores) and Skylake (a common Intel core).
mca_models=(znver3 skylake)
for profile in en-311 ja-240; do
  for model in "${mca_models[@]}"; do
    /usr/bin/python3 scripts/dev/cost-corner.py i686-w64-mingw32-objdump "build/i686/$profile/symbols/Tilvane.dll" \
      "dist/$profile/Tilvane.dll" i686 "$model" > "$results/mca-$profile-$model.tsv"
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
  scripts/wine/run.sh build/x86_64/standin/tilvane-bench-command.exe 9 \
    dist/x64/en-311/Tilvane.dll dist/x64/ja-240/Tilvane.dll 2>&1 >/dev/null | grep -E '^(tsv|phases)' > "$results/wine-$round.tsv"
done
cut -d' ' -f1 /proc/loadavg > "$results/load-after"

/usr/bin/python3 scripts/dev/bench-tables.py "$results" "${BENCH_PAGE:-docs/speed.md}" "${mca_models[@]}"
