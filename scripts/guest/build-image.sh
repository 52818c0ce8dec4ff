#!/usr/bin/env bash
# Builds the emulated guest that runs the 32-bit programs: a Debian amd64 kernel with a
# small initramfs, and a root file system image with 32-bit Wine, a prepared Wine
# prefix, the ja_JP.UTF-8 locale and a Japanese font. Built once into
# $TILVANE_GUEST_DIR (outside the clone) and reused while it matches these scripts.
# Needs no root and mounts nothing on this machine: mmdebstrap makes the root in a user
# namespace of its own, where fill-root.sh writes the image from it.
set -euo pipefail
# Started in the background (scripts/test.sh), a script ignores Ctrl-C and cannot undo
# that itself: it starts again with Ctrl-C stopping it, as in the foreground.
if [ -z "${TILVANE_IMAGE_SIGNALS:-}" ]; then
  TILVANE_IMAGE_SIGNALS=default exec env --default-signal=INT "$BASH" "${BASH_SOURCE[0]}" "$@"
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# depmod and modprobe, which an ordinary account's PATH leaves out.
PATH=$PATH:/usr/sbin:/sbin
source "$here/../cache-folders.sh"
source "$here/../owned-folder.sh"
source "$here/../debian-root.sh"
# The image's folder is this script's own (marked when made), or not there yet: any
# other folder is refused before anything is built or deleted.
dir=$(owned_check "$tilvane_guest_dir")

# What the guest runs and nothing else: 32-bit Wine alone (the prefix is 32-bit: wine64
# and its amd64 libraries would go unused), its fonts, the locales' sources, the
# Japanese font, and mount for the guest's init. No display: Wine draws the guest's
# windows with its null driver (prepare-prefix.sh).
guest_packages=(wine wine32 fonts-wine locales fonts-ipafont-gothic mount)

# One build at a time for each image folder: a second run waits, then finds the image.
mkdir -p "$(dirname "$dir")"
owned_lock "$dir.lock"

# The image is current while it was made by these very files.
stamp=$(cd "$here" && cat build-image.sh fill-root.sh boot.sh initramfs-init guest-init prepare-prefix.sh \
  ../wine/settings.sh ../wine/settings.reg ../owned-folder.sh ../debian-root.sh | sha256sum | cut -c1-16)
if [ -f "$dir/stamp" ] && [ "$(cat "$dir/stamp")" = "$stamp" ]; then
  exit 0
fi

echo "guest: building the image in $dir"
start=$SECONDS
# Each step's time, for the log of the test that builds the image.
step_start=$SECONDS
step_done() { echo "guest: $1 in $((SECONDS - step_start)) s"; step_start=$SECONDS; }
# The root's files belong to root and the other users of the guest. An ordinary
# account makes them in a user namespace where it is root and its subordinate ids
# (/etc/subuid) are the other users. Each such command runs in a process and mount
# namespace of its own, which goes whole when this script ends, however it ends
# (Ctrl-C, a kill): nothing of it runs on.
as_root() {
  local user=()
  [ "$(id -u)" -eq 0 ] || user=(--map-root-user --map-auto)
  setpriv --pdeathsig KILL unshare "${user[@]}" --mount --pid --fork --kill-child "$@"
}

# Everything is made in a folder of this script's own beside the image, which replaces
# the image when it is complete.
work="$dir.work"
owned_check "$work" > /dev/null
debian_root_unmount "$work"  # what an older version of this script left mounted
owned_remove "$work"
owned_make "$work"
mkdir "$work/tmp"

# The root and its image. Every package script runs here natively (none of the guest's
# needs 32-bit execution). mmdebstrap's root is in memory, in a file system of the
# namespace's own: however the build ends, none of it is left for the account to delete.
mapfile -t sources < <(debian_sources "$debian_suite" | while read -r uri release; do
  echo "deb $uri $release main"; done)
# shellcheck disable=SC2016  # the hook's shell and sh -c expand them
as_root sh -c 'mount -t tmpfs -o size=6g tmpfs "$1" && shift && exec "$@"' sh "$work/tmp" \
  env GUEST_WORK="$work" GUEST_SCRIPTS="$here" TMPDIR="$work/tmp" \
  mmdebstrap --mode=unshare --variant=essential --architectures=amd64,i386 \
    --include="$(IFS=,; echo "${guest_packages[*]}")" --dpkgopt=force-unsafe-io \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/info/*' \
    --customize-hook='"$GUEST_SCRIPTS/fill-root.sh" "$1"' \
    "$debian_suite" /dev/null "${sources[@]}" > "$work/mmdebstrap.log" 2>&1 ||
  { tail -30 "$work/mmdebstrap.log" >&2; exit 1; }
step_done "root file system and its image ($(du -sm "$work/root.img" | cut -f1) MB)"

# Kernel, and an initramfs with just what mounts the root and the shared folder: the
# static busybox and the modules.
dpkg-deb -x "$work"/linux-image-*.deb "$work/kernel"
dpkg-deb -x "$work"/busybox-static_*.deb "$work/busybox"
kver=$(ls "$work/kernel/lib/modules")
cp "$work/kernel/boot/vmlinuz-$kver" "$work/vmlinuz"
depmod -b "$work/kernel" "$kver"
initramfs="$work/initramfs"
mkdir -p "$initramfs"/{bin,dev,proc,sys,newroot,modules}
cp "$work/busybox/bin/busybox" "$initramfs/bin/busybox"
install -m 755 "$here/initramfs-init" "$initramfs/init"
modprobe -a -d "$work/kernel" -S "$kver" --show-depends \
    crc32c_generic ext4 virtio_pci virtio_blk 9pnet_virtio 9p |
  awk '$1 == "insmod" && !seen[$2]++ { print $2 }' |
  while read -r module; do
    cp "$module" "$initramfs/modules/"
    basename "$module" >> "$initramfs/modules/order"
  done
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) > "$work/initrd"
rm -r "$work/kernel" "$work/busybox" "$initramfs" "$work"/*.deb "$work/tmp"
step_done "kernel and initramfs"

# The first boot prepares the Wine prefix, into the image: the one step that needs
# 32-bit execution.
share="$work/share"
mkdir -p "$share"
cp "$here/prepare-prefix.sh" "$here/../wine/settings.reg" "$share/"
source "$here/boot.sh"
TILVANE_GUEST_TIMEOUT=1200 guest_boot "$work" writable "$share" prepare-prefix.sh >"$work/prepare.log" 2>&1 ||
  { tail -30 "$work/prepare.log" >&2; exit 1; }
rm -r "$share"
step_done "first boot (Wine prefix)"

echo "$stamp" > "$work/stamp"
owned_remove "$dir"
mv "$work" "$dir"
echo "guest: image ready in $((SECONDS - start)) s"
