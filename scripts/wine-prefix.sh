#!/usr/bin/env bash
# Creates the private Wine prefix once, with no installer prompts and the settings of
# scripts/wine-settings.reg (fonts, window frames, crashes).
# Prints nothing and returns at once when the prefix is already prepared.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine-env.sh"

stamp="$WINEPREFIX/.tilvane-prefix-v3"
[ -f "$stamp" ] && exit 0

echo "setup: creating Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
rm -f "$WINEPREFIX"/.tilvane-prefix-v*
reg=$(mktemp --suffix=.reg)
# regedit reads the settings as UTF-16, the form that keeps the Japanese face name.
sed 's/$/\r/' "$here/scripts/wine-settings.reg" | iconv -f UTF-8 -t UTF-16 > "$reg"
WINEDLLOVERRIDES="mscoree,mshtml=" xvfb-run -a sh -c "wineboot -i >/dev/null 2>&1; wine regedit /S '$(winepath_of "$reg")' >/dev/null 2>&1; wineserver -w"
rm -f "$reg"
touch "$stamp"
