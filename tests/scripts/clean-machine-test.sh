#!/usr/bin/env bash
# scripts/clean-machine.sh without --system, as root, on folders of a scratch home: it
# deletes the folders the project made (a marked guest image and fresh machine's
# folder, the Wine prefix prepared at its default place) and nothing else: a fresh
# machine's folder it did not mark, and a prepared prefix named by TILVANE_WINEPREFIX
# (which may be the user's own), are left with the run failing; of the packages it
# only speaks (tests/scripts/package-record-test.sh tests their plan).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
source "$here/scripts/cache-folders.sh"  # the stamp of a prepared prefix
scratch=$(owned_temp)
trap 'owned_remove "$scratch"' EXIT
home=$scratch/home

failed=0
# clean EXPECTED-STATUS VARIABLE=VALUE...: one run of the script with a scratch home and
# none of the caller's folders (a test run may name the real ones).
clean() {
  local expected=$1 status
  shift
  env -u TILVANE_WINEPREFIX -u TILVANE_GUEST_DIR -u TILVANE_FRESH_DIR HOME="$home" "$@" bash "$here/scripts/clean-machine.sh" > "$scratch/output" 2>&1
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: clean-machine.sh $*: exit $status, expected $expected"
    sed 's/^/  /' "$scratch/output"
    failed=1
  fi
}
# expect PATH present|gone
expect() {
  if { [ "$2" = present ] && [ -e "$1" ]; } || { [ "$2" = gone ] && [ ! -e "$1" ]; }; then
    echo "ok: ${1#"$scratch"/} $2"
  else
    echo "FAIL: ${1#"$scratch"/} should be $2"
    failed=1
  fi
}

prepared_prefix() { mkdir -p "$1/drive_c" && touch "$1/${tilvane_wine_stamp}0123456789abcdef"; }
prepared_prefix "$home/.cache/tilvane/wine"
owned_make "$home/.cache/tilvane/guest" && truncate -s 1G "$home/.cache/tilvane/guest/root.img"
touch "$home/.cache/tilvane/guest.lock"
owned_make "$scratch/fresh" && mkdir "$scratch/fresh/base"
mkdir "$scratch/unmarked" && echo keep > "$scratch/unmarked/precious"
prepared_prefix "$scratch/own-prefix"

clean 1 TILVANE_FRESH_DIR="$scratch/unmarked" TILVANE_WINEPREFIX="$scratch/own-prefix"
expect "$home/.cache/tilvane/guest" gone
expect "$home/.cache/tilvane/guest.lock" gone
expect "$scratch/unmarked/precious" present
expect "$scratch/own-prefix/${tilvane_wine_stamp}0123456789abcdef" present
grep -qE "^clean: .*(record|would purge)" "$scratch/output" || { echo "FAIL: nothing said of the packages"; failed=1; }
clean 0 TILVANE_FRESH_DIR="$scratch/fresh"
expect "$scratch/fresh" gone
expect "$home/.cache/tilvane" gone

[ "$failed" -eq 0 ] && echo "clean-machine: only the project's folders deleted, the packages left as they were"
exit "$failed"
