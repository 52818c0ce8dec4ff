#!/usr/bin/env bash
# debian_root_mount and debian_root_unmount of scripts/debian-root.sh, as root, in a mount
# namespace of its own whose tree is made shared first, as on a machine that systemd
# boots (nothing done here reaches this machine's own mounts):
#   - mounted, the root holds its /proc, /sys and /dev, and no mount at or under it is
#     shared: none is a peer of a mount of the machine;
#   - taken down, nothing is left under the root, and every mount at /dev, /dev/pts,
#     /dev/shm, /sys and /sys/fs/cgroup, and the number of mounts outside the root, is
#     as it was before;
#   - the same for a root mounted as scripts did before (bound onto itself under the
#     shared /, then /sys and /dev bound in as slaves), which leaves copies beneath the
#     root that are peers of the machine's /dev and /sys: the unmount must not take the
#     machine's mounts with them;
#   - in_memory of scripts/guest/in-memory.sh (the guest's root and image are made so) at
#     a folder that is itself a shared mount: inside, a memory file system there, and
#     outside, before and after, neither that file system nor a file written to it, and
#     every mount as it was.
# Each case runs in a namespace of its own, so that one case's harm cannot hide another's.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cases=(mounted mounted-as-before in-memory)
if [ $# -eq 0 ]; then
  status=0
  for case in "${cases[@]}"; do
    unshare --user --map-root-user --mount --pid --fork --propagation private bash "${BASH_SOURCE[0]}" "$case" || status=1
  done
  if [ "$status" -ne 0 ]; then
    echo "debian-root: the machine's own mounts were not kept"
    exit 1
  fi
  echo "debian-root: the machine's own mounts were kept"
  exit 0
fi
source "$here/scripts/owned-folder.sh"
source "$here/scripts/debian-root.sh"
mount --make-rshared /

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

scratch=$(owned_temp)
root="$scratch/root"
trap 'debian_root_unmount "$root"; owned_remove "$scratch"' EXIT
mkdir -p "$root/proc" "$root/sys" "$root/dev"

watched=(/dev /dev/pts /dev/shm /sys /sys/fs/cgroup)
# For each watched point, how many mounts sit on it; then how many mounts lie outside
# the root. The mount table escapes spaces, which none of these paths holds.
mount_counts() {
  local point
  for point in "${watched[@]}"; do
    printf '%s %s\n' "$point" "$(awk -v p="$point" '$5 == p' /proc/self/mountinfo | wc -l)"
  done
  printf 'outside the root %s\n' "$(awk -v r="$root" '$5 != r && index($5, r "/") != 1' /proc/self/mountinfo | wc -l)"
}
before=$(mount_counts)

# shared_at DIR: each mount at or under DIR that is a peer of others, with its peer
# group (an optional field of the mount table: shared:N for a member of group N).
shared_at() {
  awk -v d="$1" '($5 == d || index($5, d "/") == 1) && / shared:/ { print $5, $7 }' /proc/self/mountinfo
}

# check_down WHAT: nothing under the root, every count as before.
check_down() {
  local after
  [ -z "$(owned_mounts_under "$root")" ] || fail "$1: still mounted under the root"
  after=$(mount_counts)
  if [ "$after" != "$before" ]; then
    fail "$1: the namespace's own mounts changed (point, before, after):"
    paste -d' ' <(cat <<< "$before") <(awk '{ print $NF }' <<< "$after") | awk '$(NF-1) != $NF' | sed 's/^/  /'
  else
    echo "ok: $1: every mount at ${watched[*]} is there ($(paste -sd, <<< "$before"))"
  fi
}

case $1 in
  mounted)
    debian_root_mount "$root" || fail "debian_root_mount failed"
    for part in proc sys dev; do
      mountpoint -q "$root/$part" || fail "debian_root_mount: $root/$part is not mounted"
    done
    shared=$(shared_at "$root")
    if [ -n "$shared" ]; then
      fail "debian_root_mount left mounts at or under the root that are peers of others:"
      head -5 <<< "$shared" | sed 's/^/  /'
    else
      echo "ok: debian_root_mount: no mount at or under the root is shared"
    fi
    debian_root_unmount "$root" || fail "debian_root_unmount failed"
    check_down "debian_root_mount, then debian_root_unmount"
    ;;
  mounted-as-before)
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
    debian_root_unmount "$root" || fail "debian_root_unmount failed on a root mounted as before"
    check_down "a root mounted as before, then debian_root_unmount"
    ;;
  in-memory)
    source "$here/scripts/guest/in-memory.sh"
    # The folder a peer of /, as a folder under a machine's shared / is.
    mount --bind "$root" "$root" && mount --make-shared "$root"
    before=$(mount_counts)
    # shellcheck disable=SC2016  # the inner sh expands them
    inside=$(in_memory "$root" sh -c 'touch "$1/written" && stat -f -c %T "$1"' sh "$root") ||
      fail "in_memory failed"
    [ "$inside" = tmpfs ] || fail "in_memory: inside, $root is '$inside', not the memory file system"
    [ "$(stat -f -c %T "$root")" != tmpfs ] || fail "in_memory: its file system is on $root outside"
    [ ! -e "$root/written" ] || fail "in_memory: what it wrote is in $root outside"
    [ "$failed" -eq 0 ] && echo "ok: in_memory: a memory file system at a shared folder inside, nothing of it outside"
    umount "$root"
    check_down "in_memory, then the folder's own bind undone"
    ;;
  *) echo "usage: debian-root-test.sh [${cases[*]}]" >&2; exit 2 ;;
esac
exit "$failed"
