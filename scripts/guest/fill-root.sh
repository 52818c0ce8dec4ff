#!/usr/bin/env bash
# fill-root.sh ROOT: the last step of mmdebstrap's making of the guest's root (its
# customize hook, build-image.sh), run as root in mmdebstrap's mount namespace (root
# of a user namespace for an ordinary account), where ROOT's files have their owners
# as the guest sees them.
# Sets the root up, fetches the kernel and busybox into GUEST_WORK (nothing of either is
# installed in the root), and writes the root image GUEST_WORK/root.img from ROOT.
set -euo pipefail
root=$1 work=$GUEST_WORK scripts=$GUEST_SCRIPTS
# shellcheck source=SCRIPTDIR/../owned-folder.sh
source "$scripts/../owned-folder.sh"
# shellcheck source=SCRIPTDIR/../debian-root.sh
source "$scripts/../debian-root.sh"
in_root() { chroot "$root" env LANG=C.UTF-8 "$@"; }
# mmdebstrap's own apt, which knows the root's sources and architectures.
apt_outside() { APT_CONFIG=$MMDEBSTRAP_APT_CONFIG "$@"; }

echo guest > "$root/etc/hostname"
echo "ja_JP.UTF-8 UTF-8" >> "$root/etc/locale.gen"  # the other programs run in C.UTF-8
in_root locale-gen > /dev/null
install -m 755 "$scripts/guest-init" "$root/sbin/tilvane-guest-init"
install -D -m 644 "$scripts/../wine/settings.sh" "$root/usr/local/lib/tilvane/wine-settings.sh"
mkdir -p "$root/payload"

kernel=$(apt_outside apt-cache depends linux-image-amd64 |
  awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
(cd "$work" && apt_outside apt-get download -qq "$kernel" busybox-static)

# What only the making needed stays out of the image.
rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/archives/*.deb "$root"/var/cache/apt/*.bin

# mkfs reads the root through a mount of it alone: mmdebstrap's /proc, /sys and device
# files mounted inside it stay out, and /dev is empty (the guest mounts its own).
view="$work/view"
mkdir "$view"
debian_root_view "$root" "$view"
truncate -s 8G "$work/root.img"
mkfs.ext4 -q -F -L guest -d "$view" "$work/root.img"
debian_root_unmount "$view"
rmdir "$view"
