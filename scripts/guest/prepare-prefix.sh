#!/bin/bash
# Run once inside the guest's root, by either way in (make-image.sh, make-prefix.sh):
# makes the Wine prefix, which takes 32-bit execution. The prefix is 32-bit only: the
# guest runs nothing else, and one architecture halves its making.
set -euo pipefail
export WINEARCH=win32
# The build machine's prefix settings (fonts, window frames, crashes: wine-settings.sh
# and settings.reg), and besides:
# - a crash starts no debugger at all: the program ends with Wine's own line ("wine:
#   Unhandled page fault on read access ..."), which the tests here look for;
# - the services that Wine starts in every new session and no program here uses (the
#   device manager, the event log, the network drivers, the mount manager) stay off,
#   each start of a program being slow under emulation.
# All in one file: one start of regedit.
# shellcheck source=SCRIPTDIR/../wine/settings.sh  # installed there by setup-root.sh
source /usr/local/lib/tilvane/wine-settings.sh
{
  cat settings.reg
  printf '\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\n'
  printf '"Debugger"="false"\n'
  for service in PlugPlay Eventlog NDIS nsiproxy MountMgr; do
    printf '\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\%s]\n' "$service"
    printf '"Start"=dword:00000004\n'
  done
} > guest-settings.reg
# The guest has no display: Wine's null driver draws its windows in memory, with no
# X server to talk to. The tests here read controls and documents, not pixels (the
# pictures are the build machine's). The setting is in the user's registry before
# Wine's first start, which would otherwise look for an X server.
mkdir -p "$WINEPREFIX"
printf 'WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Drivers]\n"Graphics"="null"\n' \
  > "$WINEPREFIX/user.reg"
wine_prepare_prefix guest-settings.reg
grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" ||
  { echo "prepare-prefix: the prefix lost its null driver setting" >&2; exit 1; }
test -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
echo "prepare-prefix: ready"
