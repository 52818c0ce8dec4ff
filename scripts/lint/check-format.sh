#!/usr/bin/env bash
# Every C++ file of the repository as .clang-format writes it; prints each place that
# differs. usage: check-format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
"${1:-clang-format}" --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as .clang-format writes them"
