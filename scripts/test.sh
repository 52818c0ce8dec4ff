#!/usr/bin/env bash
# The README's second command: sets the machine up, builds, and runs every test of all
# trees through one ctest run, so that one summary line closes it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

TILVANE_NO_DEMO=1 bash scripts/build.sh

# One CTestTestfile over the three trees: ctest runs them as one suite, a test per
# core side by side. The tests' properties say which go first and which must wait for
# each other (the guest's boots, the Wine prefix: tests/guest/CMakeLists.txt,
# tests/CMakeLists.txt). A -j given to this script wins over this one.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs(native x86_64 i686)
CTEST
cd build
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
