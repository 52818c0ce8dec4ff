#!/usr/bin/env bash
# part-result.sh BOOT_DIR PART: the verdict of a test whose programs ran as PART of a
# boot (run-boot.sh): prints what they printed in the guest and exits with their exit
# code.
set -euo pipefail
part="$1/$2"
if [ ! -f "$part/result" ]; then
  echo "guest: no result for $2 in $1: its boot did not run it" >&2
  exit 1
fi
cat "$part/output.log"
exit "$(cat "$part/result")"
