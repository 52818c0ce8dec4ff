#!/usr/bin/env bash
# parts-test.sh: the guest's runner of a boot's parts (scripts/guest/run-list.sh), run
# here on a scratch payload, with the results read as the tests named after the parts
# read them (part-result.sh): a failing program fails its own part and no other, the
# parts after it still run, and a part the boot never reached has no verdict to pass on.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
scratch=$(owned_temp)
trap 'owned_remove "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# No Wine here: a wineserver that does nothing.
mkdir "$scratch/bin"
printf '#!/bin/sh\n' > "$scratch/bin/wineserver"
chmod +x "$scratch/bin/wineserver"

payload="$scratch/payload"
mkdir -p "$payload"/{first,failing,after}
printf '%s\n' first failing after > "$payload/parts.txt"
printf '%s\n' "true" "echo written by first" > "$payload/first/programs.txt"
printf '%s\n' "true" "echo about to fail; exit 3" "true" > "$payload/failing/programs.txt"
printf '%s\n' "pwd" > "$payload/after/programs.txt"
cp "$here/scripts/guest/run-list.sh" "$payload/"
(cd "$payload" && PATH="$scratch/bin:$PATH" bash run-list.sh > "$scratch/console.log" 2>&1) ||
  fail "run-list.sh failed although every part ran: $(cat "$scratch/console.log")"

result() { "$here/scripts/guest/part-result.sh" "$payload" "$1" > "$scratch/$1.out" 2>&1; }
result first || fail "the passing part fails: $(cat "$scratch/first.out")"
grep -q "^written by first$" "$scratch/first.out" || fail "the passing part's output is not passed on"
result failing && fail "the part with a failing program passes"
if ! grep -q "FAIL (exit 3).*exit 3" "$scratch/failing.out" || ! grep -q "2 of 3 programs passed" "$scratch/failing.out"; then
  fail "the failing part does not say which program failed: $(cat "$scratch/failing.out")"
fi
result after || fail "the part after a failing one fails: $(cat "$scratch/after.out")"
grep -qx "$payload/after" "$scratch/after.out" || fail "the part's programs did not run in its own folder"
result never && fail "a part the boot never ran passes"
grep -q "did not run it" "$scratch/never.out" || fail "a part the boot never ran does not say so"
echo "ok: each part's verdict is its own programs', the parts after a failing one run, a part not run fails"
