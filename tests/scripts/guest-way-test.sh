#!/usr/bin/env bash
# guest_way (scripts/guest/way.sh) on machines of each kind, played by stand-ins put
# first on PATH: a processor without 32-bit execution (the probe's program is never
# made), a bubblewrap that refuses (no user namespace or overlay allowed); and the way
# forced, or asked for by a wrong name. Each case: the way expected against the way taken.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
scratch=$(owned_temp)
trap 'owned_remove "$scratch"' EXIT
failed=0

# stand FOLDER NAME CODE: a program NAME in FOLDER that only exits with CODE.
stand() { mkdir -p "$1" && printf '#!/bin/sh\nexit %s\n' "$3" > "$1/$2" && chmod +x "$1/$2"; }
stand "$scratch/no-i386" as 1
stand "$scratch/bwrap-refuses" bwrap 1
# Both probes pass here, or the native case below cannot be played.
native=native
(source "$here/scripts/guest/way.sh" && guest_runs_i386 && guest_enters_root) || native=emulated

# case: name, expected way (or "refused"), TILVANE_GUEST_WAY, PATH
while IFS='|' read -r name expected forced path; do
  # shellcheck disable=SC2016  # the inner bash expands it
  got=$(env TILVANE_GUEST_WAY="$forced" PATH="$path" bash -c 'source "$1" && guest_way' way \
    "$here/scripts/guest/way.sh" 2> "$scratch/said") || got=refused
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $name: expected $expected, got $got"
    sed 's/^/  /' "$scratch/said"
    failed=1
  else
    echo "ok: $name: $got"
  fi
done <<CASES
this machine|$native||$PATH
a processor without 32-bit execution|emulated||$scratch/no-i386:$PATH
a bubblewrap that refuses|emulated||$scratch/bwrap-refuses:$PATH
forced native|native|native|$scratch/no-i386:$PATH
forced emulated|emulated|emulated|$PATH
a wrong name|refused|qemu|$PATH
CASES
[ "$failed" -eq 0 ] && echo "guest-way: each machine takes its way"
exit "$failed"
