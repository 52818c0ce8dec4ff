#!/usr/bin/env bash
# Runs pyflakes (Debian's pyflakes3) over every Python program of the project: names
# used but never defined, imports and variables left unused, and the like.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
mapfile -t programs < <(git ls-files '*.py')
pyflakes3 "${programs[@]}"
echo "pyflakes: ${#programs[@]} Python files clean"
