#!/usr/bin/env bash
# The README's second command: sets the machine up, builds the three trees whole and
# runs every test of all trees through one ctest run, so that one summary line closes it.
#
#   bash scripts/test.sh [CTEST OPTIONS]
#
# A whole run (no options) starts the emulated machine's image, the longest chain of the
# tests, first, beside the build of the trees and the Wine prefix (scripts/build.sh);
# ctest starts as soon as the trees are built, and its fixture guest.image waits for
# that build (one build of the image at a time) while the other tests run. With options,
# ctest builds the image as the fixture of the guest tests it runs, if any. Ctrl-C stops
# all of it (scripts/background.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

bash scripts/setup.sh
source scripts/background.sh
whole=0
[ $# -gt 0 ] || whole=1
if [ "$whole" = 1 ]; then
  background_start guest-image scripts/guest/build-image.sh
fi
job_run bash scripts/build.sh --all

# One CTestTestfile over the three trees: ctest runs them as one suite, side by side.
# The tests' properties say which go first and which must wait for each other (the
# guest's boots, the Wine prefix: tests/guest/CMakeLists.txt, tests/CMakeLists.txt).
# One test per core: the two boots of the guest start first, and an emulator that
# shares its core with a third test does the same work in far more processor time (the
# whole ctest took 361 s and 612 s of processor time so, against 417 s and 759 s with
# one test more than there are cores). A -j given to this script wins over this one.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs(native x86_64 i686)
CTEST
parallel=$(nproc)
status=0
job_run ctest --test-dir build --output-on-failure --parallel "$parallel" "$@" || status=$?
# guest.image has waited for the image's build: it is over, and ctest said how it went.
if [ "$whole" = 1 ]; then
  background_wait guest-image >/dev/null 2>&1 || true
fi
exit "$status"
