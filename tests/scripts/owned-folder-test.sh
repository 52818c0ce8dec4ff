#!/usr/bin/env bash
# The deletion guard of scripts/owned-folder.sh, as root, in a mount namespace of its own
# (whatever it mounts goes away with it): each way of naming a folder that must not be
# deleted or written into is refused, and what lies behind it is still there afterwards.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${OWNED_TEST_INSIDE:-}" ]; then
  OWNED_TEST_INSIDE=1 exec unshare --user --map-root-user --mount --pid --fork --propagation private bash "${BASH_SOURCE[0]}" "$@"
fi
source "$here/scripts/owned-folder.sh"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Fixture: a marked root with a folder of this machine bind-mounted inside (the same
# file system: --one-file-system alone would cross it), the mount point's name holding
# a space, and a precious file behind the mount; an unmarked folder with a file, and an
# empty one; a symbolic link to the marked root.
scratch=$(owned_temp)
trap 'umount "$root/dev/a mount" 2>/dev/null; owned_remove "$scratch"' EXIT
root="$scratch/marked root"
elsewhere="$scratch/elsewhere"
unmarked="$scratch/unmarked"
empty="$scratch/empty"
mkdir -p "$elsewhere" "$unmarked" "$empty"
echo keep > "$elsewhere/precious"
echo keep > "$unmarked/precious"
owned_make "$root" || fail "owned_make did not make a new folder"
mkdir -p "$root/dev/a mount"
mount --bind "$elsewhere" "$root/dev/a mount"
ln -s "$root" "$scratch/link"

# expect_refused WHAT EXPECTED-MESSAGE COMMAND...: the command fails with that message.
expect_refused() {
  local what=$1 pattern=$2 output status
  shift 2
  output=$("$@" 2>&1)
  status=$?
  if [ "$status" -eq 0 ]; then
    fail "$what: accepted, expected a refusal matching /$pattern/"
  elif ! grep -Eq -- "$pattern" <<< "$output"; then
    fail "$what: refused with '$output', expected /$pattern/"
  else
    echo "ok: $what: $(head -1 <<< "$output")"
  fi
}
mounted="mount points at or under it"
not_ours="not a folder this project made"
expect_refused "marked root with a bind mount inside" "$mounted" owned_remove "$root"
expect_refused "the same, with a trailing slash" "$mounted" owned_remove "$root/"
expect_refused "the same, spelled with ./ and //" "$mounted" owned_remove "$scratch/./marked root//"
expect_refused "the same, spelled with .." "$mounted" owned_remove "$scratch/unmarked/../marked root"
expect_refused "the same, through a symbolic link" "$mounted" owned_remove "$scratch/link"
expect_refused "the same, through a symbolic link with a trailing slash" "$mounted" owned_remove "$scratch/link/"
expect_refused "an unmarked folder" "$not_ours" owned_remove "$unmarked"
expect_refused "an unmarked folder, to be made" "$not_ours" owned_make "$unmarked"
expect_refused "an empty unmarked folder, to be made" "$not_ours" owned_make "$empty"
expect_refused "an empty unmarked folder" "$not_ours" owned_remove "$empty"
expect_refused "an unmarked folder with a file in it, to be claimed" "$not_ours" owned_claim "$unmarked"
expect_refused "/" "root folder" owned_remove /
expect_refused "/ spelled //." "root folder" owned_remove //.
expect_refused "/ through .." "root folder" owned_remove "$scratch/../../../../../../../.."
expect_refused "/ to be made" "root folder" owned_make /
expect_refused "an empty path" "empty path" owned_remove ""
# A marker that only looks like one: a symbolic link to a file with the right text.
mkdir "$scratch/fake"
printf '%s\n' "$owned_marker_text" > "$scratch/marker-text"
ln -s "$scratch/marker-text" "$scratch/fake/$owned_marker"
expect_refused "a folder whose marker is a symbolic link" "$not_ours" owned_remove "$scratch/fake"
# A marker with other words in it: a file of that name that this project did not write.
mkdir "$scratch/other"
echo "keep" > "$scratch/other/$owned_marker"
expect_refused "a folder whose marker says something else" "$not_ours" owned_remove "$scratch/other"
# The fresh-machine script refuses such folders before it does anything else.
TILVANE_FRESH_DIR=/ expect_refused "fresh-machine.sh in /" "root folder" bash "$here/scripts/dev/fresh-machine.sh"
TILVANE_FRESH_DIR=$unmarked expect_refused "fresh-machine.sh in an unmarked folder" "$not_ours" \
  bash "$here/scripts/dev/fresh-machine.sh"
TILVANE_FRESH_DIR=$empty expect_refused "fresh-machine.sh in an empty unmarked folder" "$not_ours" \
  bash "$here/scripts/dev/fresh-machine.sh"
# So does the guest's preparation, before it makes or deletes anything (an image file
# among the user's files); bounded, as a preparation that starts takes a minute.
echo keep > "$unmarked/root.img"
TILVANE_GUEST_DIR=$unmarked expect_refused "guest/prepare.sh in an unmarked folder" "$not_ours" \
  timeout 60 bash "$here/scripts/guest/prepare.sh"

for file in "$elsewhere/precious" "$unmarked/precious" "$unmarked/root.img" "$root/$owned_marker"; do
  [ -f "$file" ] || fail "$file was deleted"
done
[ -z "$(ls -A "$empty")" ] || fail "something was written into the empty unmarked folder: $(ls -A "$empty")"

# An empty folder, claimed, is marked as ours.
mkdir "$scratch/to claim"
if owned_claim "$scratch/to claim" && owned_is_marked "$scratch/to claim"; then
  echo "ok: an empty folder, claimed, is marked"
else
  fail "an empty folder, claimed, is not marked"
fi

# Once nothing is mounted in it, the marked root goes: named through the link, it is
# the folder the link points to that is deleted, and the link stays.
umount "$root/dev/a mount"
if owned_remove "$scratch/link/" && [ ! -e "$root" ] && [ -L "$scratch/link" ] && [ -f "$elsewhere/precious" ]; then
  echo "ok: the marked root without mounts, named through a symbolic link, deleted; the link left"
else
  fail "the marked root without mounts, named through a symbolic link: not deleted, or the link gone"
fi

# A second holder of a lock waits for the first.
owned_lock "$scratch/lock"
if flock -n "$scratch/lock" true; then
  fail "a second run took the lock that this one holds"
else
  echo "ok: a second run cannot take a held lock"
fi

if [ "$failed" -ne 0 ]; then
  echo "owned-folder: some refusals failed"
  exit 1
fi
echo "owned-folder: every refusal held"
