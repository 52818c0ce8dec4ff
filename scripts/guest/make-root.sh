#!/usr/bin/env bash
# make-root.sh WORK: the guest's Debian root, as WORK/root.tar, made once for both ways
# in (scripts/guest/prepare.sh): a Debian amd64 root with 32-bit Wine, the ja_JP.UTF-8
# locale and a Japanese font. Beside it in WORK/debs the kernel and busybox packages,
# which only the emulated machine's image unpacks. mmdebstrap makes the root in a user
# namespace of its own: no root is needed and nothing is mounted on this machine. The
# tarball keeps the files' owners as the guest sees them.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../debian-root.sh"
source "$here/in-memory.sh"
work=$1

# What the guest runs and nothing else: 32-bit Wine alone (the prefix is 32-bit: wine64
# and its amd64 libraries would go unused), its fonts, the locales' sources, the
# Japanese font, and mount for the emulated machine's init. No display: Wine draws the
# guest's windows with its null driver (prepare-prefix.sh).
guest_packages=(wine wine32 fonts-wine locales fonts-ipafont-gothic mount)

mkdir -p "$work/debs" "$work/tmp"
mapfile -t sources < <(debian_sources "$debian_suite" | while read -r uri release; do
  echo "deb $uri $release main"; done)
# mmdebstrap's own temporary root lives in memory (in_memory): however the making ends,
# none of it is left on this machine's disk.
# shellcheck disable=SC2016  # the hook's shell expands them
in_memory "$work/tmp" env GUEST_DEBS="$work/debs" GUEST_SCRIPTS="$here" TMPDIR="$work/tmp" \
  mmdebstrap --mode=unshare --variant=essential --architectures=amd64,i386 \
    --include="$(IFS=,; echo "${guest_packages[*]}")" --dpkgopt=force-unsafe-io \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/info/*' \
    --customize-hook='"$GUEST_SCRIPTS/setup-root.sh" "$1"' \
    "$debian_suite" "$work/root.tar" "${sources[@]}" > "$work/mmdebstrap.log" 2>&1 ||
  { tail -30 "$work/mmdebstrap.log" >&2; exit 1; }
rmdir "$work/tmp"
