# shellcheck shell=bash
# Sourced by every script and test that runs Wine: one private prefix, quiet logs, and
# the settings that the guest's prefix shares (scripts/wine/settings.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../cache-folders.sh"
source "$(dirname "${BASH_SOURCE[0]}")/settings.sh"
export WINEPREFIX=$tilvane_wine_prefix
export WINEDEBUG=${WINEDEBUG:--all}  # quiet unless a test asks for a channel
export WINEARCH=win64
# Wine keeps its server's socket folder under TMPDIR (its name in the prefix's file
# wineserver): here in the prefix, where it stays beside the prefix instead of /tmp.
# Every Wine process on the prefix must see the same TMPDIR, or it starts a second
# server; prefix.sh makes the folder.
export TMPDIR=$WINEPREFIX/tmp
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
