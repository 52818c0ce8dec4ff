#!/usr/bin/env bash
# Builds the emulated guest that runs the 32-bit programs: a Debian amd64 kernel with a
# small initramfs, and a root file system image with 32-bit Wine, a prepared Wine
# prefix, the ja_JP.UTF-8 locale and a Japanese font. Built once into
# $TILVANE_GUEST_DIR (outside the clone) and reused while it matches these scripts.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../cache-folders.sh"
source "$here/../owned-folder.sh"
source "$here/../debian-root.sh"
# The image's folder is this script's own (marked when made), or not there yet: any
# other folder is refused before anything is installed, built or deleted.
dir=$(owned_check "$tilvane_guest_dir")

# 32-bit Wine alone (the prefix is 32-bit: wine64 and its amd64 libraries would double
# the root file system and go unused), a virtual display and xdpyinfo to wait for it,
# the Japanese locale and font.
guest_packages=(wine wine32 fonts-wine xvfb x11-utils locales fonts-ipafont-gothic procps)


# One build at a time for each image folder: a second run waits, then finds the image.
mkdir -p "$(dirname "$dir")"
owned_lock "$dir.lock"

# The image is current while it was made by these very files.
stamp=$(cd "$here" && cat build-image.sh boot.sh initramfs-init guest-init prepare-prefix.sh ../wine-settings.sh \
  ../wine-settings.reg \
  ../owned-folder.sh ../debian-root.sh | sha256sum | cut -c1-16)
if [ -f "$dir/stamp" ] && [ "$(cat "$dir/stamp")" = "$stamp" ]; then
  exit 0
fi

echo "guest: building the image in $dir (a few minutes)"
start=$SECONDS
# Each step's time, for the log of the test that builds the image.
step_start=$SECONDS
step_done() { echo "guest: $1 in $((SECONDS - step_start)) s"; step_start=$SECONDS; }
# Everything is made in a folder of this script's own beside the image, which replaces
# the image when it is complete.
work="$dir.work"
debian_root_unmount "$work"
owned_remove "$work"
owned_make "$work"
root="$work/root"

# Root file system. debootstrap runs natively here; only what is i386 cannot run on
# this machine, so package scripts that fail for that are finished inside the guest.
debian_root_make "$root" "$work/debootstrap.log" --arch=amd64
step_done "base system (debootstrap)"
echo "ja_JP.UTF-8 UTF-8" >> "$root/etc/locale.gen"
echo "en_US.UTF-8 UTF-8" >> "$root/etc/locale.gen"
echo guest > "$root/etc/hostname"

trap 'debian_root_unmount "$root"' EXIT
debian_root_mount "$root"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
in_root dpkg --add-architecture i386
debian_root_install "$root" "$work/apt.log" "${guest_packages[@]}" ||
  echo "guest: some package scripts are left to the first boot"
[ -x "$root/usr/lib/wine/wine" ] || { tail -20 "$work/apt.log" >&2; exit 1; }
step_done "packages"
in_root locale-gen >/dev/null
kernel_package=$(in_root apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
chroot "$root" sh -c "cd /tmp && apt-get download -qq $kernel_package"
in_root apt-get clean
debian_root_unmount "$root"
trap - EXIT

install -m 755 "$here/guest-init" "$root/sbin/tilvane-guest-init"
install -D -m 644 "$here/../wine-settings.sh" "$root/usr/local/lib/tilvane/wine-settings.sh"
mkdir -p "$root/payload"

# Kernel, and an initramfs with just what mounts the root and the shared folder.
dpkg-deb -x "$root"/tmp/linux-image-*.deb "$work/kernel"
rm -f "$root"/tmp/*.deb
kver=$(ls "$work/kernel/lib/modules")
cp "$work/kernel/boot/vmlinuz-$kver" "$work/vmlinuz"
depmod -b "$work/kernel" "$kver"
initramfs="$work/initramfs"
mkdir -p "$initramfs"/{bin,dev,proc,sys,newroot,modules}
cp /bin/busybox "$initramfs/bin/busybox"
install -m 755 "$here/initramfs-init" "$initramfs/init"
modprobe -a -d "$work/kernel" -S "$kver" --show-depends \
    crc32c_generic ext4 virtio_pci virtio_blk 9pnet_virtio 9p |
  awk '$1 == "insmod" && !seen[$2]++ { print $2 }' |
  while read -r module; do
    cp "$module" "$initramfs/modules/"
    basename "$module" >> "$initramfs/modules/order"
  done
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) > "$work/initrd"
rm -r "$work/kernel" "$initramfs"
step_done "locale, kernel and initramfs"

# The root image, filled straight from the folder.
truncate -s 8G "$work/root.img"
mkfs.ext4 -q -F -L guest -d "$root" "$work/root.img"
owned_remove "$root"
step_done "root image ($(du -sm "$work/root.img" | cut -f1) MB)"

# The first boot finishes the packages and prepares the Wine prefix, into the image.
share="$work/share"
mkdir -p "$share"
cp "$here/prepare-prefix.sh" "$here/../wine-settings.reg" "$share/"
source "$here/boot.sh"
TILVANE_GUEST_TIMEOUT=1200 guest_boot "$work" writable "$share" prepare-prefix.sh >"$work/prepare.log" 2>&1 ||
  { tail -30 "$work/prepare.log" >&2; exit 1; }
rm -r "$share"
step_done "first boot (package scripts, Wine prefix)"

echo "$stamp" > "$work/stamp"
owned_remove "$dir"
mv "$work" "$dir"
echo "guest: image ready in $((SECONDS - start)) s"
