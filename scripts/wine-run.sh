#!/usr/bin/env bash
# Runs one Windows program under 64-bit Wine in the private prefix, on a virtual
# display when no display is set. CMake puts it in front of every Windows test.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine-env.sh"
"$here/scripts/wine-prefix.sh"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" wine "$@"
fi
exec wine "$@"
