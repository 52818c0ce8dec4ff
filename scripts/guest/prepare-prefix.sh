#!/bin/bash
# Run once inside the guest while its image is built: finishes any package script that
# could not run on the build machine, then makes the Wine prefix. The prefix is 32-bit
# only: the guest runs nothing else, and one architecture halves its making.
set -euo pipefail
DEBIAN_FRONTEND=noninteractive dpkg --configure -a
rm -f /usr/sbin/policy-rc.d
export WINEARCH=win32
wineboot --init || true
wineserver -w
# A crashing program ends with its exception code instead of waiting in winedbg.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d false /f
# The same settings as the build machine's prefix (fonts, window frames).
sed 's/$/\r/' wine-settings.reg | iconv -f UTF-8 -t UTF-16 > /tmp/wine-settings.reg
wine regedit /S 'Z:\tmp\wine-settings.reg'
wineserver -w
test -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
echo "prepare-prefix: ready"
