#!/usr/bin/env bash
# One short, bounded fuzz run for ctest: program, working corpus directory (emptied
# first), directories of starting inputs. Extra libFuzzer options may follow in
# FUZZ_OPTIONS.
set -euo pipefail
program=$1 work=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
# shellcheck disable=SC2086
exec "$program" -runs=200000 -max_total_time=30 -print_final_stats=1 -artifact_prefix="$work/" ${FUZZ_OPTIONS:-} "$work" "$@"
