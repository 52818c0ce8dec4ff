# shellcheck shell=bash
# Sourced by every script and test that runs Wine: one private prefix, quiet logs.
source "$(dirname "${BASH_SOURCE[0]}")/cache-folders.sh"
export WINEPREFIX=$tilvane_wine_prefix
export WINEDEBUG=${WINEDEBUG:--all}  # quiet unless a test asks for a channel
export WINEARCH=win64
# regedit takes the Unix path of a file through its Z: drive.
# shellcheck disable=SC1003  # tr reads '\\' as one backslash
winepath_of() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
