#!/usr/bin/env bash
# run-in-guest.sh PAYLOAD_DIR SCRIPT: runs the shell script PAYLOAD_DIR/SCRIPT as root
# inside the emulated guest, on a throwaway copy of its image, with WINEPREFIX on the
# prepared 32-bit prefix, whose windows Wine's null driver draws in memory. PAYLOAD_DIR
# is the guest's working folder and stays writable, so results come back in it; the
# script's output goes to stdout and to PAYLOAD_DIR/.guest/output.log. Exits with the
# script's code.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -f "$1/$2" ]; then
  echo "usage: $0 PAYLOAD_DIR SCRIPT (SCRIPT relative to PAYLOAD_DIR)" >&2
  exit 2
fi
"$here/build-image.sh"
source "$here/boot.sh"
source "$here/../cache-folders.sh"
rc=0
guest_boot "$tilvane_guest_dir" snapshot "$(cd "$1" && pwd)" "$2" || rc=$?
exit $rc
