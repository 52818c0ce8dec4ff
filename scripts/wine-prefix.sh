#!/usr/bin/env bash
# Creates the private Wine prefix once: no installer prompts, the dialog's Japanese
# face name mapped to an installed CJK font so that both profiles render, and windows
# that Wine frames itself: there is no window manager on the virtual display, and a
# window left to one makes every hide wait two seconds for an answer that never comes.
# Prints nothing and returns at once when the prefix is already prepared.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine-env.sh"

stamp="$WINEPREFIX/.tilvane-prefix-v2"
[ -f "$stamp" ] && exit 0

echo "setup: creating Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
rm -f "$WINEPREFIX"/.tilvane-prefix-v*
reg=$(mktemp --suffix=.reg)
# The face name is written as UTF-16 by regedit; the file itself must be UTF-16 too.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"MS PGothic"="IPAPGothic"\r\n"ＭＳ ゴシック"="IPAGothic"\r\n"MS Gothic"="IPAGothic"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n"Decorated"="N"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n' \
  | iconv -f UTF-8 -t UTF-16 > "$reg"
WINEDLLOVERRIDES="mscoree,mshtml=" xvfb-run -a sh -c "wineboot -i >/dev/null 2>&1; wine regedit /S '$(winepath_of "$reg")' >/dev/null 2>&1; wineserver -w"
rm -f "$reg"
touch "$stamp"
