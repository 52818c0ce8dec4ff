#!/usr/bin/env bash
# Runs one Windows program under 64-bit Wine in the private prefix, on a virtual
# display when no display is set. CMake puts it in front of every Windows test.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/wine/env.sh"
"$here/scripts/wine/prefix.sh"
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$@"
fi
# Wine's own processes outlive the program by a moment and complain when the virtual
# display goes away under them; that line says nothing about the program.
xvfb-run -a -s "-screen 0 $wine_screen" wine "$@" 2> >(grep -v --line-buffered '^X connection to .* broken' >&2)
status=$?
wait
exit $status
