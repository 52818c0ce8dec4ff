#!/usr/bin/env bash
# clean-machine.sh [--system]: takes away what this project's commands made on this
# machine outside the clone: the emulated guest's image, the Wine prefix, the compiled
# locales and the fresh machine's roots (scripts/cache-folders.sh). The image, the locales
# and the roots go through the deletion guard; the Wine prefix only where the project
# keeps it by default and when scripts/wine/prefix.sh prepared it. The compiler cache is shared with other programs:
# it is left, with its size and how to empty it.
# Packages are system-wide, and a machine may have had them before: this prints apt's
# plan to remove those that scripts/setup.sh installed and nothing else; --system (as
# root) carries it out, apt asking first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/cache-folders.sh"
source "$here/scripts/owned-folder.sh"
source "$here/scripts/debian-root.sh"
source "$here/scripts/system-changes.sh"
system=0
case ${1:-} in
  --system) system=1 ;;
  "") ;;
  *) echo "usage: bash scripts/clean-machine.sh [--system]" >&2; exit 2 ;;
esac
status=0
size() { if [ -e "$1" ]; then du -sh "$1" | cut -f1; else echo none; fi; }

# Guest image: a build in progress holds the lock; this waits for it.
if ! guest=$(owned_check "$tilvane_guest_dir") || ! work=$(owned_check "$guest.work"); then
  status=1
elif [ -e "$guest" ] || [ -e "$work" ]; then
  owned_lock "$guest.lock"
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

# Packages: scripts/setup.sh installed them as the dependencies of the project's local
# package. What goes is that package and what only it needed, less every package the
# machine had before the first install (its list is in the package) and every essential
# one; apt's whole plan is shown, and with --system apt asks before it acts.
if ! dpkg-query -W -f='${db:Status-Abbrev}' "$project_deps_package" 2>/dev/null | grep -q '^ii'; then
  echo "clean: $project_deps_package is not installed: no package to remove"
  exit "$status"
fi
mapfile -t removal < <(apt-get -s remove --autoremove "$project_deps_package" |
  project_removals "$project_deps_before")
# Removing a package removes what depends on it: the plan must hold nothing else.
plan=$(apt-get -s remove "${removal[@]}")
unexpected=$(awk '$1 == "Remv" { print $2 }' <<< "$plan" | grep -vxF -f <(printf '%s\n' "${removal[@]}") || true)
if [ -n "$unexpected" ]; then
  echo "clean: removing the project's packages would also remove these, so nothing is removed:" \
    "$(paste -sd' ' <<< "$unexpected")" >&2
  exit 1
fi
if [ "$system" = 0 ]; then
  echo "clean: --system would remove ${#removal[@]} packages; apt's plan (apt asks first):"
  grep -vE '^(Remv|Inst|Conf) ' <<< "$plan"
  exit "$status"
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "clean: removing packages needs root:  sudo bash scripts/clean-machine.sh --system" >&2
  exit 1
fi
apt-get remove "${removal[@]}" || status=1
exit "$status"
