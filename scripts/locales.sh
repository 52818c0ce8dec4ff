#!/usr/bin/env bash
# Compiles the locales that the project's programs run under into a folder of its own
# ($tilvane_locales, scripts/cache-folders.sh), which LOCPATH names for them: each
# profile's locale (res/profiles.txt) and a comma-decimal one for the text tests. The
# machine's /etc/locale.gen and locale archive are never touched. Needs no root; quick
# and quiet when the folder is current.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/cache-folders.sh"
source "$here/scripts/owned-folder.sh"

# NAME.UTF-8 each; C.UTF-8 is built into the C library.
mapfile -t wanted < <({ awk '!/^#/ && NF { print $2 }' "$here/res/profiles.txt"; echo de_DE.UTF-8; } |
  grep -v '^C\.' | sort -u)
missing=()
for name in "${wanted[@]}"; do
  [ -f "$tilvane_locales/$name/LC_CTYPE" ] || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

owned_make "$tilvane_locales"
for name in "${missing[@]}"; do
  echo "locales: compiling $name into $tilvane_locales"
  # localedef exits 1 on warnings about the sources it still compiled; the file decides.
  rm -rf -- "${tilvane_locales:?}/$name"
  localedef -i "${name%%.*}" -f "${name#*.}" "$tilvane_locales/$name" || true
  [ -f "$tilvane_locales/$name/LC_CTYPE" ] || { echo "locales: localedef made no $name" >&2; exit 1; }
done
