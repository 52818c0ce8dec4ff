# shellcheck shell=bash
# Sourced: the Debian release and mirrors of every Debian root this project makes, the
# guest's (scripts/guest/make-root.sh, by mmdebstrap) and a fresh machine's
# (scripts/dev/fresh-machine.sh), and the one way the fresh machine's is made and
# mounted (a folder to enter with chroot or pivot_root). The roots fetch from the mirror
# this machine's apt already uses. Making and mounting need root, debootstrap and
# scripts/owned-folder.sh sourced first.
#
#   debian_suite                 the Debian release of every root: Debian 12, the one
#                                release this project is built and tested on
#   debian_sources SUITE         "URI SUITE" for each of this machine's entries of SUITE
#                                and its -updates and -security suites, SUITE's first
#   debian_root_make ROOT LOG [DEBOOTSTRAP-OPTION...]
#                                a minimal Debian root of debian_suite in ROOT (made and
#                                marked anew)
#   debian_root_mount ROOT       what a command inside the root needs: the root a mount
#                                point of its own, its /proc, this machine's /sys and /dev
#   debian_root_unmount ROOT     every mount at or under the root undone, and nothing else
#   debian_root_install ROOT LOG PACKAGE...
#                                the packages installed inside the root, log in LOG
#
# A machine that systemd boots has a shared /: a mount made under it is copied to every
# peer of its parent, and an unmount spreads the same way. Mounting and unmounting keep
# everything under the root private, so that neither ever reaches this machine's mounts.

# shellcheck disable=SC2034  # read by the scripts that source this file
debian_suite=bookworm

debian_sources() {
  local suite=$1 sources
  # apt itself reads every form of its sources (one-line and deb822) into this list.
  # shellcheck disable=SC2016  # apt expands these, not the shell
  sources=$(apt-get indextargets --no-release-info --format '$(TARGET_OF) $(REPO_URI) $(RELEASE)' |
    while read -r type uri release; do
      [ "$type" = deb ] || continue
      case $release in "$suite" | "$suite-updates" | "$suite-security") echo "$uri $release" ;; esac
    done | sort -u)
  if ! grep -q " $suite\$" <<< "$sources"; then
    echo "debian-root: no '$suite' entry in this machine's apt sources" >&2
    return 1
  fi
  grep " $suite\$" <<< "$sources" | head -1
  grep -v " $suite\$" <<< "$sources" || true
}

debian_root_make() {
  local root=$1 log=$2 sources mirror include=()
  shift 2
  sources=$(debian_sources "$debian_suite") || return 1
  mirror=${sources%% *}
  # apt inside the root needs the certificates to fetch from an https mirror.
  case $mirror in https:*) include=(--include=ca-certificates) ;; esac
  debian_root_unmount "$root" || return 1
  owned_remove "$root" || return 1
  owned_make "$root" || return 1
  debootstrap --variant=minbase "${include[@]}" "$@" "$debian_suite" "$root" "$mirror" > "$log" 2>&1 ||
    { tail -20 "$log" >&2; return 1; }
  # Some debootstrap versions leave /proc a link to the building machine's.
  [ -L "$root/proc" ] && { rm "$root/proc"; mkdir "$root/proc"; }
  while read -r uri release; do
    echo "deb $uri $release main"
  done <<< "$sources" > "$root/etc/apt/sources.list"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # No service starts inside the root while packages are installed.
  printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
}

debian_root_mount() {
  local root part
  root=$(owned_canonical "$1") || return 1
  # A mount point of its own, as a machine's / is: a command inside that makes a mount
  # namespace (the deletion guard's test) changes the propagation of its /. Bound onto
  # itself under a shared /, the root joins the peer group of /, and each mount below
  # it would leave a copy on / beneath it, a peer of this machine's /dev or /sys that
  # the unmount would take down with this machine's own. Private at once, nothing below
  # it is copied anywhere.
  mountpoint -q "$root" || mount --bind "$root" "$root" || return 1
  mount --make-rprivate "$root" || return 1
  mountpoint -q "$root/proc" || mount -t proc proc "$root/proc" || return 1
  # Slaves: what this machine mounts there later shows inside, nothing goes back.
  for part in sys dev; do
    mountpoint -q "$root/$part" && continue
    mount --rbind "/$part" "$root/$part" || return 1
    mount --make-rslave "$root/$part" || return 1
  done
}

# Deepest first, one mount at a time; mounts stacked on one point each have a line, and
# a few rounds take what an unmount uncovered; a mount that stays busy is detached.
# Each round first makes every mount it can reach private, with all below it: an unmount
# spreads to the peers of the mount's parent, and a root mounted by an older script
# holds copies beneath it that are peers of this machine's own. Fails if anything is
# left.
debian_root_unmount() {
  local point points reached
  for _ in 1 2 3 4; do
    points=$(owned_mounts_under "$1") || return 1
    [ -z "$points" ] && return 0
    # A line whose mount lies beneath another is reached in a later round.
    reached=$(while IFS= read -r point; do
      mount --make-rprivate "$point" 2>/dev/null && printf '%s\n' "$point"
    done <<< "$points")
    while IFS= read -r point; do
      [ -n "$point" ] || continue
      umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done <<< "$reached"
  done
  echo "debian-root: still mounted under $1: $(owned_mounts_under "$1" | tr '\n' ' ')" >&2
  return 1
}

debian_root_install() {
  local root=$1 log=$2
  shift 2
  chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 \
    sh -c 'apt-get update -qq && apt-get install -y -qq --no-install-recommends "$@"' sh "$@" > "$log" 2>&1
}
