#!/usr/bin/env bash
# setup-root.sh ROOT: mmdebstrap's last step in making the guest's root (its customize
# hook, make-root.sh), run as root of mmdebstrap's namespace, where ROOT's files have
# their owners as the guest sees them. Sets the root up for both ways in and fetches
# the kernel and busybox packages into GUEST_DEBS (nothing of either is installed).
set -euo pipefail
root=$1 debs=$GUEST_DEBS scripts=$GUEST_SCRIPTS
# The root is mmdebstrap's temporary one, inside the memory file system that
# make-root.sh made for it (TMPDIR): anything else is refused before a file is written.
case $(realpath -e -- "$root") in
  "$(realpath -e -- "$TMPDIR")"/?*) [ -f "$root/etc/debian_version" ] ;;
  *) echo "setup-root: $root is not mmdebstrap's root under $TMPDIR" >&2; exit 1 ;;
esac
in_root() { chroot "$root" env LANG=C.UTF-8 "$@"; }
# mmdebstrap's own apt, which knows the root's sources and architectures.
apt_outside() { APT_CONFIG=$MMDEBSTRAP_APT_CONFIG "$@"; }

echo "ja_JP.UTF-8 UTF-8" >> "$root/etc/locale.gen"  # the other programs run in C.UTF-8
in_root locale-gen > /dev/null
install -D -m 644 "$scripts/../wine/settings.sh" "$root/usr/local/lib/tilvane/wine-settings.sh"
install -D -m 644 "$scripts/guest-env.sh" "$root/usr/local/lib/tilvane/guest-env.sh"
# Where each way puts the shared folder and the prefix.
mkdir -p "$root/payload" "$root/opt/wine-prefix"

kernel=$(apt_outside apt-cache depends linux-image-amd64 |
  awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
(cd "$debs" && apt_outside apt-get download -qq "$kernel" busybox-static)

# What only the making needed stays out of the root.
rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/archives/*.deb "$root"/var/cache/apt/*.bin
