# shellcheck shell=bash
# Sourced by every script and test that runs Wine: one private prefix, quiet logs.
export WINEPREFIX="${TILVANE_WINEPREFIX:-$HOME/.cache/tilvane/wine}"
export WINEDEBUG=${WINEDEBUG:--all}  # quiet unless a test asks for a channel
export WINEARCH=win64
# regedit takes the Unix path of a file through its Z: drive.
# shellcheck disable=SC1003  # tr reads '\\' as one backslash
winepath_of() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
