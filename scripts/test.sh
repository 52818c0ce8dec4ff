#!/usr/bin/env bash
# The README's second command: sets the machine up, builds the three trees whole and
# runs every test of all trees through one ctest run, so that one summary line closes it.
# The emulated machine's image (the longest chain of the tests) is built beside the
# test programs, and the Wine prefix beside them too (scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

bash scripts/setup.sh
source scripts/background.sh
trap background_wait_all EXIT
background_start guest-image scripts/guest/build-image.sh
bash scripts/build.sh --all
background_wait guest-image

# One CTestTestfile over the three trees: ctest runs them as one suite, a test per
# core side by side. The tests' properties say which go first and which must wait for
# each other (the guest's boots, the Wine prefix: tests/guest/CMakeLists.txt,
# tests/CMakeLists.txt); the image and the prefix are ready, so their tests find them
# current at once. A -j given to this script wins over this one.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs(native x86_64 i686)
CTEST
cd build
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
