#!/usr/bin/env bash
# The README's second command: builds the three trees whole (scripts/build.sh --all,
# which sets the machine up first) and runs every test of all trees through one ctest
# run, so that one summary line closes it.
#
#   bash scripts/test.sh [CTEST OPTIONS]
#
# What the tests need beyond the trees is made by ctest's fixtures, each the one entry
# point of its preparation: the Wine prefix (wine.prefix), the guest that runs the
# 32-bit programs (guest.prepare), the model corpus (corpus.prepare). Ctrl-C stops all
# of it (scripts/one-group.sh).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/one-group.sh"
cd "$here"
# Only the clone's owner builds in it: another account's files there would stop the
# owner's next run.
source scripts/clone-owner.sh
clone_owner_check "$here" scripts/test.sh

bash scripts/build.sh --all
source scripts/guest/way.sh
guest_way_says "$(guest_way)"

# One CTestTestfile over the three trees: ctest runs them as one suite, side by side.
# The tests' properties say which go first and which must wait for each other (the
# guest's boots, the Wine prefix: tests/guest/CMakeLists.txt, tests/CMakeLists.txt).
# One test per core: an emulated machine that shares its core with another test does
# the same work in far more processor time. A -j given to this script wins over this one.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs(native x86_64 i686)
CTEST
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
