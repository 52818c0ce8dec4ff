#!/usr/bin/env bash
# make-image.sh ROOT WORK: the emulated machine, made in WORK from the guest's root
# (ROOT/root.tar and ROOT/debs, make-root.sh): a root file system image with the prepared
# 32-bit Wine prefix, a Debian amd64 kernel and a small initramfs. Needs no root and
# mounts nothing on this machine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/in-memory.sh"
# depmod and modprobe, which an ordinary account's PATH leaves out.
PATH=$PATH:/usr/sbin:/sbin
root=$1 work=$2
step_start=$SECONDS
step_done() { echo "guest: $1 in $((SECONDS - step_start)) s"; step_start=$SECONDS; }

# The image, written from the root unpacked where the files keep their owners, in memory
# (in_memory). Device files stay out: the guest mounts its own /dev.
mkdir "$work/tmp"
# shellcheck disable=SC2016  # the inner sh expands them
in_memory "$work/tmp" sh -euc '
  tmp=$1 tar=$2 init=$3 image=$4
  mkdir "$tmp/root"
  tar -xf "$tar" -C "$tmp/root" --exclude="./dev/*"
  echo guest > "$tmp/root/etc/hostname"
  install -m 755 "$init" "$tmp/root/sbin/tilvane-guest-init"
  truncate -s 8G "$image"
  mkfs.ext4 -q -F -L guest -d "$tmp/root" "$image"' sh \
  "$work/tmp" "$root/root.tar" "$here/guest-init" "$work/root.img"
rmdir "$work/tmp"
step_done "root file system image ($(du -sm "$work/root.img" | cut -f1) MB)"

# Kernel, and an initramfs with just what mounts the root and the shared folder: the
# static busybox and the modules.
dpkg-deb -x "$root"/debs/linux-image-*.deb "$work/kernel"
dpkg-deb -x "$root"/debs/busybox-static_*.deb "$work/busybox"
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
rm -r "$work/kernel" "$work/busybox" "$initramfs"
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
