#!/usr/bin/env bash
# prepare.sh: the guest, made for this machine's way (way.sh) into $TILVANE_GUEST_DIR
# (scripts/cache-folders.sh) and reused while it matches the files it was made from.
# The one entry point of every preparation of the guest: the fixture guest.prepare of
# the guest's tests, and the sweep of every angle (scripts/dev/sweep-angles.py guest).
#
#   root      the guest's Debian root, for both ways (make-root.sh)
#   native    that root unpacked with its Wine prefix, for bubblewrap (make-prefix.sh)
#   emulated  the emulated machine's image, kernel and initramfs (make-image.sh)
#
# Only the way taken is made. Each part is made in a folder beside it, which replaces it
# when complete; its stamp is the digest of what goes into it, and nothing else. Needs
# no root; one run at a time for each guest folder (a second waits, then finds it made).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../cache-folders.sh"
source "$here/../owned-folder.sh"
source "$here/../debian-root.sh"
source "$here/way.sh"
# The guest's folder is this script's own (marked when made), or not there yet: any
# other folder is refused before anything is built or deleted.
dir=$(owned_check "$tilvane_guest_dir")
way=$(guest_way)
guest_way_says "$way"
owned_make "$dir"
owned_lock "$dir/lock"
# What the earlier layout left: the image's files at the top of the folder, its work
# folder and its lock beside it.
rm -f "$dir/root.img" "$dir/vmlinuz" "$dir/initrd" "$dir/stamp" "$dir.lock"
owned_remove "$dir.work"

digest() { sha256sum | cut -c1-16; }
# made PART STAMP COMMAND...: PART is current, or COMMAND makes it in a new folder
# (its one argument), which then replaces PART.
made() {
  local part=$1 stamp=$2 start=$SECONDS
  shift 2
  if [ -f "$dir/$part/stamp" ] && [ "$(cat "$dir/$part/stamp")" = "$stamp" ]; then
    return 0
  fi
  echo "guest: making $part in $dir/$part"
  owned_remove "$dir/$part.work"
  owned_make "$dir/$part.work"
  "$@" "$dir/$part.work"
  echo "$stamp" > "$dir/$part.work/stamp"
  owned_remove "$dir/$part"
  mv "$dir/$part.work" "$dir/$part"
  echo "guest: $part ready in $((SECONDS - start)) s"
}

root_stamp=$({ echo "$debian_suite"; cd "$here" && cat make-root.sh setup-root.sh guest-env.sh ../wine/settings.sh; } |
  digest)
made root "$root_stamp" "$here/make-root.sh"
case $way in
  native)
    made native "$({ echo "$root_stamp"; cd "$here" && cat make-prefix.sh prepare-prefix.sh ../wine/settings.reg; } |
      digest)" "$here/make-prefix.sh" "$dir/root"
    ;;
  emulated)
    made emulated "$({ echo "$root_stamp"; cd "$here" &&
      cat make-image.sh initramfs-init guest-init prepare-prefix.sh ../wine/settings.reg; } |
      digest)" "$here/make-image.sh" "$dir/root"
    ;;
esac
