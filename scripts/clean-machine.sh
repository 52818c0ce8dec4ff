#!/usr/bin/env bash
# clean-machine.sh [--system]: takes away what this project's commands made on this
# machine outside the clone: the guest that runs the 32-bit programs, the Wine prefix,
# the compiled locales and the fresh machine's roots (scripts/cache-folders.sh). The
# guest, the locales and the roots go through the deletion guard; the Wine prefix only
# where the project keeps it by default and when scripts/wine/prefix.sh prepared it. The
# compiler cache is shared with other programs: it is left, with its size and how to
# empty it.
# Packages are system-wide, and a machine may have had them before: this prints apt's
# plan to purge those that scripts/setup.sh recorded as added and nothing else; --system
# (as root) carries it out, apt asking first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/cache-folders.sh"
source "$here/scripts/owned-folder.sh"
source "$here/scripts/debian-root.sh"
source "$here/scripts/system-changes.sh"
source "$here/scripts/package-record.sh"
system=0
case ${1:-} in
  --system) system=1 ;;
  "") ;;
  *) echo "usage: bash scripts/clean-machine.sh [--system]" >&2; exit 2 ;;
esac
status=0
size() { if [ -e "$1" ]; then du -sh "$1" | cut -f1; else echo none; fi; }

# The guest (its root, and its prefix or image): a preparation in progress holds the
# lock; this waits for it. The work folder and lock beside it are an earlier layout's.
if ! guest=$(owned_check "$tilvane_guest_dir") || ! work=$(owned_check "$guest.work"); then
  status=1
elif [ -e "$guest" ] || [ -e "$work" ]; then
  [ ! -d "$guest" ] || owned_lock "$guest/lock"
  for folder in "$work" "$guest"; do
    [ -e "$folder" ] || continue
    echo "clean: $folder ($(size "$folder"))"
    owned_remove "$folder" || status=1
  done
  rm -f "$guest.lock"
fi

# Fresh machine's roots: a run in progress holds the lock; what a stopped run left
# mounted in them is unmounted first.
if fresh=$(owned_check "$tilvane_fresh_dir") && [ -e "$fresh" ] && [ ! -w "$fresh" ]; then
  # Made by root (fresh-machine.sh needs it); an ordinary account's clean-up goes on.
  echo "clean: $fresh is not this account's to delete; root's clean-up deletes it" >&2
  status=1
elif [ -n "${fresh:-}" ] && [ -e "$fresh" ]; then
  owned_lock "$fresh/.lock"
  echo "clean: $fresh ($(size "$fresh"))"
  { debian_root_unmount "$fresh" && owned_remove "$fresh"; } || status=1
elif [ -z "${fresh:-}" ]; then
  status=1
fi

# The compiled locales: the folder scripts/locales.sh made and marked.
if [ -e "$tilvane_locales" ]; then
  echo "clean: $tilvane_locales ($(size "$tilvane_locales"))"
  owned_remove "$tilvane_locales" || status=1
fi

# Wine prefix: scripts/wine/prefix.sh leaves its stamp in the prefix it prepared. One
# named by TILVANE_WINEPREFIX may be the user's own prefix: not deleted here.
prefix=$tilvane_wine_prefix
if [ -n "${TILVANE_WINEPREFIX:-}" ] && [ -e "$prefix" ]; then
  echo "clean: not deleting $prefix (TILVANE_WINEPREFIX): delete it yourself if it is the project's" >&2
  status=1
elif [ -e "$prefix" ]; then
  if ! compgen -G "$prefix/$tilvane_wine_stamp*" > /dev/null || [ -n "$(owned_mounts_under "$prefix")" ]; then
    echo "clean: $prefix is not a prefix scripts/wine/prefix.sh prepared, or has mounts; not deleting it" >&2
    status=1
  else
    echo "clean: $prefix ($(size "$prefix"))"
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf --one-file-system -- "$prefix"
  fi
fi
rmdir "$tilvane_cache" 2>/dev/null || true

if command -v ccache > /dev/null; then
  cache=$(ccache --get-config cache_dir)
  echo "clean: left the compiler cache $cache ($(size "$cache")), shared with other" \
    "programs; 'ccache --clear' empties it"
fi

# Packages: scripts/setup.sh recorded each one its installs added. What goes is what
# the record names and nothing on the machine needs any more, never an essential one;
# apt's whole plan is shown, and with --system apt asks before it purges.
package_earlier_setup /etc/locale.gen
if [ -f "$project_earlier_before" ] && [ ! -f "$project_record" ]; then
  echo "clean: $project_deps_package is of an earlier setup, which kept no record outside it:" \
    "as root, 'bash scripts/setup.sh' makes the record from it"
  exit "$status"
fi
if [ ! -f "$project_record" ]; then
  echo "clean: no record of packages that setup.sh added ($project_record): none to remove"
  exit "$status"
fi
if [ "$system" = 1 ] && [ "$(id -u)" -ne 0 ]; then
  echo "clean: purging packages needs root:  sudo bash scripts/clean-machine.sh --system" >&2
  exit 1
fi
removal=()
purge=$(package_purge_set "$project_record") || exit 1
[ -z "$purge" ] || mapfile -t removal <<< "$purge"
if [ "${#removal[@]}" -eq 0 ]; then
  echo "clean: no package of the record ($project_record) is to go"
elif [ "$system" = 0 ]; then
  echo "clean: --system would purge ${#removal[@]} packages that setup.sh added; apt's plan (apt asks first):"
  package_apt -s purge "${removal[@]}" | grep -vE '^(Remv|Purg|Inst|Conf) '
  exit "$status"
else
  apt-get purge "${removal[@]}" || exit 1
fi
# The record keeps what is still installed; it goes with the last of them.
[ "$system" = 1 ] || exit "$status"
if package_installed | LC_ALL=C comm -12 - "$project_record" > "$project_record.left" &&
  [ -s "$project_record.left" ]; then
  mv "$project_record.left" "$project_record"
  echo "clean: the record keeps $(wc -l < "$project_record") packages still installed"
else
  owned_remove "$project_record_dir"
  echo "clean: every package of the record is gone, and the record too"
fi
exit "$status"
