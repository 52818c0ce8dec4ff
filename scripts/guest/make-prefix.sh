#!/usr/bin/env bash
# make-prefix.sh ROOT WORK: the guest's root for bubblewrap, made in WORK from ROOT/root.tar
# (make-root.sh): the root unpacked as this account's files (WORK/root) and the prepared
# 32-bit Wine prefix beside it (WORK/prefix), made there on this processor by the same
# script as in the emulated machine's first boot. Needs 32-bit execution (way.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$1 work=$2
step_start=$SECONDS
step_done() { echo "guest: $1 in $((SECONDS - step_start)) s"; step_start=$SECONDS; }

# Device files stay out (bubblewrap gives the root a /dev of its own), and every folder
# is this account's to delete again.
mkdir "$work/root" "$work/prefix"
tar -xf "$root/root.tar" -C "$work/root" --exclude='./dev/*' --no-same-owner
chmod -R u+rwX "$work/root"
step_done "root unpacked ($(du -sm "$work/root" | cut -f1) MB)"

share="$work/share"
mkdir "$share"
cp "$here/prepare-prefix.sh" "$here/../wine/settings.reg" "$share/"
source "$here/enter.sh"
guest_enter "$work" writable "$share" prepare-prefix.sh > "$work/prepare.log" 2>&1 ||
  { tail -30 "$work/prepare.log" >&2; exit 1; }
rm -r "$share"
step_done "Wine prefix"
