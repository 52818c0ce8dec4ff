#!/usr/bin/env bash
# Runs one Windows program under 64-bit Wine in the private prefix, on the display that
# is set (a person's, by hand) or else on a virtual display of its own. CMake puts it in
# front of every Windows test, whose runs use the virtual display always
# (scripts/wine/env.sh).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/wine/env.sh"
"$here/scripts/wine/prefix.sh" || exit
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$@"
fi
source "$here/scripts/owned-folder.sh"
source "$here/scripts/wine/display.sh"
scratch=$(owned_temp) || exit
# A second signal (a Ctrl-C reaches the whole terminal's group) does not cut it short.
trap 'trap "" INT TERM HUP; display_stop; owned_remove "$scratch"' EXIT
display_start "$scratch" || exit
# Wine's own processes outlive the program by a moment and complain when the virtual
# display goes away under them; that line says nothing about the program.
wine "$@" 2> >(grep -v --line-buffered '^X connection to .* broken' >&2)
status=$?
display_stop
wait
exit $status
