#!/usr/bin/env bash
# run-programs.sh WORK_DIR FILES_LIST PROGRAMS_LIST: lays out a payload in WORK_DIR
# (made anew, marked as this script's own) and runs it in one boot of the guest. FILES_LIST names one file a line,
# copied by its base name, or as DEST=PATH to put PATH at WORK_DIR/DEST. PROGRAMS_LIST
# holds one shell command line a line, run in turn inside the guest by run-list.sh;
# exits non-zero when any of them fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$1 files=$2 programs=$3

# The payload folder is this script's own: made and marked here, deleted only so.
source "$here/../owned-folder.sh"
owned_remove "$work"
owned_make "$work"
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  case $entry in
    *=*) dest=${entry%%=*} source=${entry#*=} ;;
    *) dest=$(basename "$entry") source=$entry ;;
  esac
  install -D -m 644 "$source" "$work/$dest"
done < "$files"
cp "$programs" "$work/programs.txt"
cp "$here/run-list.sh" "$work/run-list.sh"
exec "$here/run-in-guest.sh" "$work" run-list.sh
