#!/bin/bash
# Run once inside the guest while its image is built: finishes the package scripts
# that could not run on the build machine, then makes the Wine prefix.
set -euo pipefail
DEBIAN_FRONTEND=noninteractive dpkg --configure -a
rm -f /usr/sbin/policy-rc.d
wineboot --init
wineserver -w
test -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
echo "prepare-prefix: ready"
