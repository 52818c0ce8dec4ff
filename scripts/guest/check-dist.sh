#!/usr/bin/env bash
# check-dist.sh DIST_DLL BUILT_DLL: fails, saying so, unless the DLL in dist/ that the
# guest tests take is byte for byte the one this tree built last.
set -euo pipefail
if ! cmp -s "$1" "$2"; then
  echo "check-dist: $1 is not the DLL this tree built ($2): build the tree" \
    "(cmake --build --preset i686, or bash scripts/build.sh) before the guest tests" >&2
  exit 1
fi
echo "check-dist: $1 is this tree's build"
