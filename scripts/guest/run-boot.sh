#!/usr/bin/env bash
# run-boot.sh WORK_DIR PARTS_DIR PART...: runs the programs of several tests in one boot
# of the guest, each test a PART. PARTS_DIR/PART holds the part's lists: "files" names
# one file a line, copied by its base name, or as DEST=PATH to put PATH at DEST;
# "programs" holds one shell command line a line, run in turn inside the guest by
# run-list.sh; a file "one-session" asks for one Wine server for all of them. A part
# whose lists are made when the boot comes has instead a command line in "prepare", run
# here with a folder to write them into.
#
# Each part is laid out in WORK_DIR/PART (made anew, WORK_DIR marked as this script's
# own), runs there, and leaves there its output (output.log) and its exit code (result),
# which the test named after it reads (part-result.sh). This boot itself fails only
# when it could not give every part a result.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$1 parts=$2
shift 2

source "$here/../owned-folder.sh"
owned_remove "$work"
owned_make "$work"
for part in "$@"; do
  lists="$parts/$part"
  mkdir "$work/$part"
  if [ -f "$lists/prepare" ]; then
    lists="$work/$part.lists"
    mkdir "$lists"
    if ! bash "$parts/$part/prepare" "$lists" > "$work/$part.prepare.log" 2>&1; then
      # The part fails, with what its preparation said, and the others still run.
      cat "$work/$part.prepare.log"
      { echo "guest: $part could not be prepared:"; cat "$work/$part.prepare.log"; } > "$work/$part/output.log"
      echo 1 > "$work/$part/result"
      continue
    fi
  fi
  while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    case $entry in
      *=*) dest=${entry%%=*} source=${entry#*=} ;;
      *) dest=$(basename "$entry") source=$entry ;;
    esac
    install -D -m 644 "$source" "$work/$part/$dest"
  done < "$lists/files"
  cp "$lists/programs" "$work/$part/programs.txt"
  [ ! -f "$parts/$part/one-session" ] || touch "$work/$part/one-session"
  echo "$part" >> "$work/parts.txt"
done
cp "$here/run-list.sh" "$work/run-list.sh"
rc=0
"$here/run-in-guest.sh" "$work" run-list.sh || rc=$?

missing=0
for part in "$@"; do
  if [ -f "$work/$part/result" ]; then
    echo "guest: $part: exit $(cat "$work/$part/result")"
  else
    echo "guest: $part: no result"
    missing=1
  fi
done
if [ "$missing" -ne 0 ]; then
  echo "guest: the boot ended (exit $rc) before every part had run" >&2
  exit 1
fi
