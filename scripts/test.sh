#!/usr/bin/env bash
# The README's second command: sets the machine up, builds, and runs every test of all
# trees through one ctest run, so that one summary line closes it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

TILVANE_NO_DEMO=1 bash scripts/build.sh

# One CTestTestfile over the three trees: ctest runs them as one suite, side by side.
# One test more than the cores: the guest image's build (one test) mostly waits on the
# network, and the emulated machine's boots partly on their own devices; the tests'
# properties say which go first and which must wait (tests/guest/CMakeLists.txt), and
# tests/resources.json lets two boots of the emulated machine run at once.
# A -j given to this script wins over this one.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs(native x86_64 i686)
CTEST
cd build
exec ctest --output-on-failure --parallel "$(($(nproc) + 1))" --resource-spec-file "$here/tests/resources.json" "$@"
