#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) over every source file of the plug-in in one
# build tree, for each profile the tree compiles it for.
# usage: clang-tidy.sh BUILD_TREE
set -euo pipefail
tree=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mapfile -t files < <(jq -r --arg src "$here/src/" '[.[].file | select(startswith($src))] | unique | .[]' \
  "$tree/compile_commands.json")
if [ "${#files[@]}" -eq 0 ]; then
  echo "no sources of src/ in $tree/compile_commands.json" >&2
  exit 1
fi
# The plug-in's sources are compiled for GCC's link-time optimisation, whose
# -fno-fat-lto-objects clang does not know; with -Werror, clang would stop there.
clang-tidy -p "$tree" --quiet --extra-arg=-Wno-ignored-optimization-argument "${files[@]}"
echo "clang-tidy: ${#files[@]} files of src/ clean"
