#!/usr/bin/env bash
# One short, bounded fuzz run for ctest: program, working directory (made anew; the
# working corpus is its corpus/, findings go beside it), directories of starting
# inputs. Extra libFuzzer options may follow in FUZZ_OPTIONS.
set -euo pipefail
program=$1 work=$2
shift 2
# The working directory is this script's own: made and marked here, deleted only so.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/owned-folder.sh"
owned_remove "$work"
owned_make "$work"
mkdir "$work/corpus"
# shellcheck disable=SC2086
exec "$program" -runs=200000 -max_total_time=30 -print_final_stats=1 -artifact_prefix="$work/" ${FUZZ_OPTIONS:-} \
  "$work/corpus" "$@"
