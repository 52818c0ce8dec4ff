#!/usr/bin/env bash
# The README's first command: sets the machine up, builds all three trees (native,
# x86_64 for Wine, i686 for the deliverables) and lays out dist/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

bash scripts/setup.sh
source scripts/owned-folder.sh

# The three trees of CMakePresets.json: native, x86_64 (for Wine), i686 (the deliverables).
for tree in native x86_64 i686; do
  if [ ! -f "build/$tree/build.ninja" ]; then
    cmake --preset "$tree" >/dev/null
  fi
  cmake --build "build/$tree"
done

# Each tree's build has copied its DLLs into dist/ (cmake/Plugin.cmake).
# One zip per profile for users: the DLL and a short text in the profile's code page.
for profile in en-311 ja-240; do
  package=$(owned_temp)
  cp "dist/$profile/Tilvane.dll" "$package/Tilvane.dll"
  cp "res/$profile/user-readme.txt" "$package/README.txt"
  rm -f "dist/Tilvane-$profile.zip"
  (cd "$package" && zip -q -X "$here/dist/Tilvane-$profile.zip" Tilvane.dll README.txt)
  owned_remove "$package"
done
echo "build: dist/en-311/Tilvane.dll dist/ja-240/Tilvane.dll (32-bit deliverables)"
echo "build: dist/x64/en-311/Tilvane.dll dist/x64/ja-240/Tilvane.dll (for Wine)"
echo "build: dist/Tilvane-en-311.zip dist/Tilvane-ja-240.zip (for users)"
if [ "${TILVANE_NO_DEMO:-}" != 1 ]; then
  bash scripts/demo.sh
fi
