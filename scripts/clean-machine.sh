#!/usr/bin/env bash
# clean-machine.sh [--system]: takes away what this project's commands made on this
# machine outside the clone: the emulated guest's image, the Wine prefix and the fresh
# machine's roots (scripts/cache-folders.sh). The image and the roots go through the
# deletion guard; the Wine prefix only where the project keeps it by default and when
# scripts/wine-prefix.sh prepared it. The compiler cache is shared with other programs:
# it is left, with its size and how to empty it.
# Packages and locales are system-wide, and a machine may have had them before: this
# prints the packages apt would remove (those of scripts/system-changes.sh that a new
# machine does not come with, and what only they needed) and the locales; --system
# removes them, apt asking first. Needs root, as the commands do.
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
if fresh=$(owned_check "$tilvane_fresh_dir") && [ -e "$fresh" ]; then
  owned_lock "$fresh/.lock"
  echo "clean: $fresh ($(size "$fresh"))"
  { debian_root_unmount "$fresh" && owned_remove "$fresh"; } || status=1
elif [ -z "${fresh:-}" ]; then
  status=1
fi

# Wine prefix: scripts/wine-prefix.sh leaves its stamp in the prefix it prepared. One
# named by TILVANE_WINEPREFIX may be the user's own prefix: not deleted here.
prefix=$tilvane_wine_prefix
if [ -n "${TILVANE_WINEPREFIX:-}" ] && [ -e "$prefix" ]; then
  echo "clean: not deleting $prefix (TILVANE_WINEPREFIX): delete it yourself if it is the project's" >&2
  status=1
elif [ -e "$prefix" ]; then
  if ! compgen -G "$prefix/$tilvane_wine_stamp*" > /dev/null || [ -n "$(owned_mounts_under "$prefix")" ]; then
    echo "clean: $prefix is not a prefix scripts/wine-prefix.sh prepared, or has mounts; not deleting it" >&2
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

# Packages and locales.
candidates=()
for package in "${setup_packages[@]}" "${guest_host_packages[@]}" "${fresh_host_packages[@]}"; do
  [[ " ${new_machine_packages[*]} " == *" $package "* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
    candidates+=("$package")
done
mapfile -t candidates < <(printf '%s\n' "${candidates[@]}" | sort -u | grep .)
enabled=()
for wanted in "${setup_locales[@]}"; do
  grep -qx "$wanted UTF-8" /etc/locale.gen 2>/dev/null && enabled+=("$wanted")
done
if [ "$system" = 0 ]; then
  if [ ${#candidates[@]} -eq 0 ]; then
    echo "clean: --system would remove no package: none of the project's is installed"
  else
    removed=$(apt-get -s remove --autoremove "${candidates[@]}" | awk '/^Remv/ { print $2 }')
    echo "clean: --system would remove these $(wc -l <<< "$removed") packages (apt asks first):"
    paste -sd' ' <<< "$removed" | fold -sw 88
  fi
  [ ${#enabled[@]} -eq 0 ] || echo "clean: --system would disable the locales ${enabled[*]} in /etc/locale.gen"
  exit "$status"
fi
for wanted in "${enabled[@]}"; do
  sed -i "/^${wanted//./\\.} UTF-8\$/d" /etc/locale.gen
done
[ ${#enabled[@]} -eq 0 ] || ! command -v locale-gen > /dev/null || locale-gen > /dev/null
[ ${#candidates[@]} -eq 0 ] || apt-get remove --autoremove "${candidates[@]}" || status=1
exit "$status"
