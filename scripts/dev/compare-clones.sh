#!/usr/bin/env bash
# compare-clones.sh: two fresh clones of HEAD, built one after the other as two people
# would (another umask, another time zone, a minute apart), must give the same
# deliverables and the same users' zips, byte for byte. Builds only the i686 tree's
# deliverables in each clone (the compiler cache makes the second quick) and prints
# each file's digest and the comparison. The clones go into a folder this script makes
# and marks, and only that folder is deleted.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
work=$(owned_temp)
trap 'owned_remove "$work"' EXIT

files=(dist/en-311/Tilvane.dll dist/ja-240/Tilvane.dll dist/Tilvane-en-311.zip dist/Tilvane-ja-240.zip)
build_clone() {  # build_clone NAME UMASK TZ
  local clone=$work/$1
  (
    umask "$2"
    export TZ=$3
    git clone -q "$here" "$clone"
    cd "$clone"
    cmake --preset i686 >/dev/null
    cmake --build build/i686 --target dist_en-311 dist_ja-240 >/dev/null
    for profile in en-311 ja-240; do
      bash scripts/package-zip.sh "$profile" "dist/$profile/Tilvane.dll" "dist/Tilvane-$profile.zip"
    done
  )
  echo "clone $1 (umask $2, TZ=$3), built $(date -u +%H:%M:%S) UTC:"
  (cd "$clone" && sha256sum "${files[@]}" | sed 's/^/  /')
}
build_clone first 022 UTC0
sleep 60
build_clone second 077 JST-9
status=0
for file in "${files[@]}"; do
  if cmp "$work/first/$file" "$work/second/$file"; then
    echo "same: $file"
  else
    status=1
  fi
done
exit "$status"
