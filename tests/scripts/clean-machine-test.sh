#!/usr/bin/env bash
# scripts/clean-machine.sh without --system, as root, on folders of a scratch home: it
# deletes the folders the project made (a marked guest image and fresh machine's
# folder, the Wine prefix prepared at its default place) and nothing else: a fresh
# machine's folder it did not mark, and a prepared prefix named by TILVANE_WINEPREFIX
# (which may be the user's own), are left with the run failing; packages are only
# listed, and the list holds none that the machine had before.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
source "$here/scripts/cache-folders.sh"  # the stamp of a prepared prefix
source "$here/scripts/system-changes.sh"  # the local package and its filter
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
grep -q "would remove" "$scratch/output" || { echo "FAIL: no list of packages"; failed=1; }
clean 0 TILVANE_FRESH_DIR="$scratch/fresh"
expect "$scratch/fresh" gone
expect "$home/.cache/tilvane" gone

# The filter of apt's plan, on a plan that holds each kind of package it must keep: one
# the machine had before (named with and without its architecture), an essential one;
# and packages this machine does not know. Under the script's own shell options.
cat > "$scratch/before" <<'BEFORE'
kept-before
kept-before-qualified:amd64
BEFORE
kept=$(set -euo pipefail
  printf 'Remv %s [1]\n' "$project_deps_package" kept-before kept-before-qualified bash new-one new-lib:i386 |
  project_removals "$scratch/before" | paste -sd' ')
if [ "$kept" = "$project_deps_package new-one new-lib:i386" ]; then
  echo "ok: the plan's filter keeps what was there before and what is essential"
else
  echo "FAIL: the plan's filter gave '$kept', expected '$project_deps_package new-one new-lib:i386'"
  failed=1
fi

# The packages: on this machine's real plan, apt removes none that the machine had
# before scripts/setup.sh first ran, and no essential one.
if [ -f "$project_deps_before" ]; then
  removed=$(sed -n '/will be REMOVED:/,/^[^ ]/{/^  /p}' "$scratch/output" | tr ' ' '\n' | grep . || true)
  [ -n "$removed" ] || { echo "FAIL: the plan names no package to remove"; failed=1; }
  for package in $removed; do
    if grep -qxF -e "$package" -e "${package%:*}" "$project_deps_before"; then
      echo "FAIL: the plan removes $package, which the machine had before"
      failed=1
    fi
  done
  # One query for the whole plan (one a package took seconds in all); none for an empty
  # plan, where dpkg-query would list every package of the machine.
  essential=""
  if [ -n "$removed" ]; then
    # shellcheck disable=SC2016,SC2086  # dpkg-query's fields; a list of names
    essential=$(dpkg-query -W -f='${binary:Package} ${Essential}\n' $removed | awk '$2 == "yes" { print $1 }')
  fi
  for package in $essential; do
    echo "FAIL: the plan removes the essential package $package"
    failed=1
  done
  echo "ok: the plan removes $(wc -w <<< "$removed") packages, none the machine had before, none essential"
else
  echo "ok: $project_deps_package is not installed here, so there is no plan to check"
fi

[ "$failed" -eq 0 ] && echo "clean-machine: only the project's folders deleted, only the project's packages in the plan"
exit "$failed"
