#!/bin/bash
# Run once inside the guest while its image is built: finishes any package script that
# could not run on the build machine, then makes the Wine prefix. The prefix is 32-bit
# only: the guest runs nothing else, and one architecture halves its making.
set -euo pipefail
DEBIAN_FRONTEND=noninteractive dpkg --configure -a
rm -f /usr/sbin/policy-rc.d
export WINEARCH=win32
# The same settings as the build machine's prefix (fonts, window frames, crashes).
# shellcheck source=SCRIPTDIR/../wine-settings.sh  # installed there by build-image.sh
source /usr/local/lib/tilvane/wine-settings.sh
wine_prepare_prefix wine-settings.reg
# Here a crash starts no debugger at all: the program ends with Wine's own line
# ("wine: Unhandled page fault on read access ..."), which the tests here look for.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d false /f
wineserver -w
test -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
echo "prepare-prefix: ready"
