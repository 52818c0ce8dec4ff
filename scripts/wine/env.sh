# shellcheck shell=bash
# Sourced by every script and test that runs Wine: one private prefix, quiet logs, and
# the settings that the guest's prefix shares (scripts/wine/settings.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../cache-folders.sh"
source "$(dirname "${BASH_SOURCE[0]}")/settings.sh"
export WINEPREFIX=$tilvane_wine_prefix
export WINEDEBUG=${WINEDEBUG:--all}  # quiet unless a test asks for a channel
export WINEARCH=win64
# The Japanese locale, which gives Wine code page 932, is the project's own
# (scripts/locales.sh).
export LOCPATH=$tilvane_locales
# A test run never draws on the person's display: with TILVANE_WINE_DISPLAY=private (set
# for every Wine test, tests/CMakeLists.txt) Wine sees no display of theirs, neither the
# programs, which scripts/wine/run.sh puts on a virtual display, nor the desktop process
# that the first program of a session starts (scripts/wine/session.sh).
if [ "${TILVANE_WINE_DISPLAY:-}" = private ]; then
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
fi
