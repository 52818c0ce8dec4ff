#!/usr/bin/env bash
# A folder that TILVANE_WINEPREFIX names and that is not the project's prefix is left
# alone: every script that would make or use the prefix refuses it, saying so, before
# anything in it changes, byte for byte. Runs no Wine: each refuses before.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Fixture: a folder of the person's own with a file in it (a prefix of theirs would be
# the same to the scripts), and a file where a folder is expected; a home of this test's.
scratch=$(owned_temp)
trap 'owned_remove "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/theirs/drive_c"
printf 'REGEDIT4\n[Their settings]\n' > "$scratch/theirs/user.reg"
echo notes > "$scratch/a-file"
snapshot() { (cd "$scratch" && find theirs a-file -printf '%p %y %m %s %T@\n' -type f -exec sha256sum {} + | sort); }
before=$(snapshot)

# prefix folder, then the command: each must refuse that folder.
cases=(
  "theirs|scripts/wine/prefix.sh"
  "theirs|scripts/wine/run.sh|$scratch/program.exe"
  "theirs|scripts/wine/session.sh|start"
  "a-file|scripts/wine/prefix.sh"
)
for row in "${cases[@]}"; do
  IFS='|' read -r folder script arguments <<< "$row"
  output=$(env -u DISPLAY HOME="$scratch/home" TILVANE_WINEPREFIX="$scratch/$folder" \
    bash "$here/$script" ${arguments:+"$arguments"} 2>&1 < /dev/null)
  status=$?
  what="$script ${arguments:+$arguments }on $folder"
  if [ "$status" -eq 0 ]; then
    fail "$what: accepted"
  elif ! grep -q "is not a Wine prefix this project made" <<< "$output"; then
    fail "$what: exit $status without saying why: $output"
  else
    echo "ok: $what: refused"
  fi
  [ "$(snapshot)" = "$before" ] || fail "$what: changed what was there"
done
exit "$failed"
