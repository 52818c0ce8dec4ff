#!/usr/bin/env bash
# run-in-guest.sh PAYLOAD_DIR SCRIPT: runs the shell script PAYLOAD_DIR/SCRIPT in the
# guest made by prepare.sh, the way this machine takes (way.sh): on this processor in
# the guest's root (enter.sh), or in the emulated machine on a throwaway copy of its
# image (boot.sh). Either way it runs with the guest's environment (guest-env.sh) and
# WINEPREFIX on the prepared 32-bit prefix, whose changes are thrown away after the
# run. PAYLOAD_DIR is the guest's /payload and stays writable, so results come back in
# it; the script's output goes to stdout and to PAYLOAD_DIR/.guest/output.log. Exits
# with the script's code.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -f "$1/$2" ]; then
  echo "usage: $0 PAYLOAD_DIR SCRIPT (SCRIPT relative to PAYLOAD_DIR)" >&2
  exit 2
fi
source "$here/../cache-folders.sh"
source "$here/way.sh"
way=$(guest_way)
if [ ! -f "$tilvane_guest_dir/$way/stamp" ]; then
  echo "guest: nothing made for the $way way in $tilvane_guest_dir: run bash scripts/guest/prepare.sh" >&2
  exit 2
fi
payload=$(cd "$1" && pwd)
rc=0
case $way in
  native)
    source "$here/enter.sh"
    guest_enter "$tilvane_guest_dir/native" snapshot "$payload" "$2" || rc=$?
    ;;
  emulated)
    source "$here/boot.sh"
    guest_boot "$tilvane_guest_dir/emulated" snapshot "$payload" "$2" || rc=$?
    ;;
esac
exit $rc
