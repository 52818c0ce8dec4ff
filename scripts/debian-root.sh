# shellcheck shell=bash
# Sourced: the one way this project makes a Debian root (a folder to chroot into), for a
# fresh machine (scripts/fresh-machine.sh) and for the emulated guest
# (scripts/guest/build-image.sh). The root fetches from the mirror this machine's apt
# already uses. Needs root, debootstrap and scripts/owned-folder.sh sourced first.
#
#   debian_sources SUITE         "URI SUITE" for each of this machine's entries of SUITE
#                                and its -updates and -security suites, SUITE's first
#   debian_root_make ROOT SUITE LOG [DEBOOTSTRAP-OPTION...]
#                                a minimal Debian root in ROOT (made and marked anew)
#   debian_root_mount_proc ROOT, debian_root_unmount ROOT
#                                /proc inside the root for package scripts, and every
#                                mount under the root undone
#   debian_root_install ROOT LOG PACKAGE...
#                                the packages installed inside the root, log in LOG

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
  local root=$1 suite=$2 log=$3 sources mirror include=()
  shift 3
  sources=$(debian_sources "$suite") || return 1
  mirror=${sources%% *}
  # apt inside the root needs the certificates to fetch from an https mirror.
  case $mirror in https:*) include=(--include=ca-certificates) ;; esac
  debian_root_unmount "$root" || return 1
  owned_remove "$root" || return 1
  owned_make "$root" || return 1
  debootstrap --variant=minbase "${include[@]}" "$@" "$suite" "$root" "$mirror" > "$log" 2>&1 ||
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

debian_root_mount_proc() {
  mountpoint -q "$1/proc" || mount -t proc proc "$1/proc"
}

# Whatever is mounted under the root (its /proc, a shared folder) is unmounted, deepest
# first; a mount that stays busy is detached.
debian_root_unmount() {
  local point
  # Deepest first, one mount at a time; mounts stacked on one point each have a line, and
  # a few rounds take what an unmount uncovered. Fails if anything is left.
  for _ in 1 2 3 4; do
    owned_mounts_under "$1" | while IFS= read -r point; do
      umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done
    [ -z "$(owned_mounts_under "$1")" ] && return 0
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
