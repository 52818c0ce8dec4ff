#!/usr/bin/env bash
# The README's first command: sets the machine up and builds what it delivers and what
# its demo runs (the four DLLs, the zips, the stand-in host and the model tool), then
# runs the demo. The private Wine prefix, which only the demo needs, is made beside the
# build (its log in build/wine-prefix.log). Ctrl-C stops all of it (scripts/one-group.sh).
#
#   bash scripts/build.sh [--all]
#
# --all builds the three trees whole (every test program, fuzzer and benchmark program
# besides) and makes no prefix and runs no demo, as scripts/test.sh, whose tests make
# the prefix as their fixture, and scripts/dev/bench.sh need; TILVANE_NO_DEMO=1 without
# --all builds the deliverables alone.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/one-group.sh"
cd "$here"
# Only the clone's owner builds in it: another account's files there would stop the
# owner's next run.
source scripts/clone-owner.sh
clone_owner_check "$here" scripts/build.sh
whole=0
case ${1:-} in
  --all) whole=1 ;;
  "") ;;
  *) echo "usage: bash scripts/build.sh [--all]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
bash scripts/locales.sh

demo=0
[ "$whole" = 1 ] || [ "${TILVANE_NO_DEMO:-}" = 1 ] || demo=1
if [ "$demo" = 1 ]; then
  mkdir -p build
  scripts/wine/prefix.sh > build/wine-prefix.log 2>&1 &
  prefix_job=$!
fi

# The three trees of CMakePresets.json: native (the model tool), x86_64 (the DLLs and the
# stand-in host for Wine), i686 (the deliverables). Each tree's dist_<profile> target
# copies its DLL into dist/ (cmake/Plugin.cmake).
profiles=(en-311 ja-240)
dist_targets=("${profiles[@]/#/dist_}")
declare -A targets=(
  [native]="tilvane-model"
  [x86_64]="${dist_targets[*]} tilvane-host tilvane-model-host"
  [i686]="${dist_targets[*]}"
)
for tree in native x86_64 i686; do
  if [ ! -f "build/$tree/build.ninja" ]; then
    cmake --preset "$tree" >/dev/null
  fi
  if [ "$whole" = 1 ]; then
    cmake --build "build/$tree"
  else
    # shellcheck disable=SC2086  # a list of target names
    cmake --build "build/$tree" --target ${targets[$tree]}
  fi
done

# One zip per profile for users: the DLL and a short text in the profile's code page.
for profile in "${profiles[@]}"; do
  bash scripts/package-zip.sh "$profile" "dist/$profile/Tilvane.dll" "dist/Tilvane-$profile.zip"
done
echo "build: dist/en-311/Tilvane.dll dist/ja-240/Tilvane.dll (32-bit deliverables)"
echo "build: dist/x64/en-311/Tilvane.dll dist/x64/ja-240/Tilvane.dll (for Wine)"
echo "build: dist/Tilvane-en-311.zip dist/Tilvane-ja-240.zip (for users)"
if [ "$demo" = 1 ]; then
  wait "$prefix_job" || { echo "build: the Wine prefix failed; the end of build/wine-prefix.log:" >&2
    tail -n 30 build/wine-prefix.log >&2; exit 1; }
  bash scripts/demo.sh
fi
