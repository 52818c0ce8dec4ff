#!/usr/bin/env bash
# Installs everything the build, the tests, the demo and the benchmarks need. Safe to
# run again: it only acts on what is missing. The private Wine prefix is made by
# scripts/wine-prefix.sh, which scripts/build.sh runs beside the build.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake make ninja-build ccache g++ clang libclang-rt-14-dev clang-format clang-tidy shellcheck jq pyflakes3
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev valgrind libmpfr-dev llvm
  wine wine64 xvfb xauth x11-utils xdotool
  fonts-ipafont-gothic locales
  python3 python3-pefile python3-mpmath librsvg2-bin zip unzip
  libassimp-dev assimp-utils assimp-testmodels
  # The model library's CMake files link libz.so, which its package does not pull in.
  zlib1g-dev
)

bash "$here/scripts/install-packages.sh" "${packages[@]}"

# Wine shows Japanese texts only with a code page 932 locale present; the native text
# tests also need a comma-decimal locale.
for wanted in ja_JP.UTF-8 de_DE.UTF-8; do
  short=${wanted/UTF-8/utf8}
  if ! locale -a 2>/dev/null | grep -qx "$short"; then
    grep -q "^$wanted UTF-8" /etc/locale.gen || echo "$wanted UTF-8" >> /etc/locale.gen
    regenerate=1
  fi
done
if [ -n "${regenerate:-}" ]; then
  locale-gen >/dev/null
fi
