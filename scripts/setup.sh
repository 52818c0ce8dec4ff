#!/usr/bin/env bash
# Installs everything the build, the tests, the demo and the benchmarks need. Safe to
# run again: it only acts on what is missing. The private Wine prefix is made by
# scripts/wine-prefix.sh, which scripts/build.sh runs beside the build.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

source "$here/scripts/system-changes.sh"
bash "$here/scripts/install-packages.sh" "${setup_packages[@]}"

for wanted in "${setup_locales[@]}"; do
  short=${wanted/UTF-8/utf8}
  if ! locale -a 2>/dev/null | grep -qx "$short"; then
    grep -q "^$wanted UTF-8" /etc/locale.gen || echo "$wanted UTF-8" >> /etc/locale.gen
    regenerate=1
  fi
done
if [ -n "${regenerate:-}" ]; then
  locale-gen >/dev/null
fi
