#!/usr/bin/env bash
# clone_owner_check (scripts/clone-owner.sh) on clones of different owners: the owner
# goes on, anyone else is refused with the command to run as the owner. As root, each
# case is also tried as an ordinary account (nobody); as an ordinary user, only the
# cases that account can play.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
scratch=$(owned_temp)
trap 'owned_remove "$scratch"' EXIT
chmod 755 "$scratch"
failed=0
me=$(id -un)
mkdir "$scratch/mine"
# run AS DIR: the check run by account AS (this one, or nobody when root) on DIR.
run() {
  local as=$1 dir=$2
  local -a prefix=()
  [ "$as" = "$me" ] || prefix=(setpriv --reuid="$as" --regid="$(id -g "$as")" --clear-groups)
  # shellcheck disable=SC2016  # the inner shell expands them
  "${prefix[@]}" bash -c 'source "$1"; clone_owner_check "$2" scripts/test.sh' check \
    "$here/scripts/clone-owner.sh" "$dir" 2> "$scratch/said"
}
cases="$me mine 0 -"
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$scratch/nobodys" && chown nobody "$scratch/nobodys"
  cases+=$'\n'"root nobodys 1 sudo -u nobody bash scripts/test.sh"
  cases+=$'\n'"nobody nobodys 0 -"
  cases+=$'\n'"nobody mine 1 run it as root"
else
  cases+=$'\n'"$me / 1 run it as root"
fi
while read -r as dir expected said; do
  [ "$dir" = / ] || dir=$scratch/$dir
  run "$as" "$dir"
  status=$?
  if [ "$status" -ne "$expected" ] || { [ "$said" != - ] && ! grep -qF "$said" "$scratch/said"; }; then
    echo "FAIL: $as in ${dir#"$scratch"/}: exit $status, expected $expected saying '$said'"
    sed 's/^/  /' "$scratch/said"
    failed=1
  else
    echo "ok: $as in ${dir#"$scratch"/}: exit $status"
  fi
done <<< "$cases"
[ "$failed" -eq 0 ] && echo "clone-owner: only the clone's owner goes on"
exit "$failed"
