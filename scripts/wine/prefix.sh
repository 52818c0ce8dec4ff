#!/usr/bin/env bash
# Creates the private Wine prefix once, with no installer prompts and the settings of
# scripts/wine/settings.sh and settings.reg (fonts, window frames, crashes, no menu
# entries), and again when those settings change.
# Prints nothing and returns at once when the prefix is already prepared.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/wine/env.sh"
source "$here/scripts/owned-folder.sh"
source "$here/scripts/wine/display.sh"

stamp="$WINEPREFIX/$tilvane_wine_stamp$(cat "$here/scripts/wine/settings.sh" "$here/scripts/wine/settings.reg" |
  sha256sum | cut -c1-16)"
# The prefix is the project's when this script made it (owned-folder.sh's mark) or had
# prepared it before it marked its prefixes (a stamp alone); a missing or empty folder
# becomes one. Any other folder may hold a prefix or files of the person's own: it is
# refused before anything in it changes.
if ! compgen -G "$WINEPREFIX/$tilvane_wine_stamp*" > /dev/null && ! owned_claim "$WINEPREFIX" 2> /dev/null; then
  echo "setup: $WINEPREFIX is not a Wine prefix this project made (not empty, and no $owned_marker in it);" \
    "not touching it: set TILVANE_WINEPREFIX to a new or empty folder" >&2
  exit 1
fi
[ -d "$TMPDIR" ] || mkdir -m 700 "$TMPDIR"
[ -f "$stamp" ] && exit 0

echo "setup: creating Wine prefix $WINEPREFIX"
rm -f "$WINEPREFIX/$tilvane_wine_stamp"*
scratch=$(owned_temp)
# A second signal (a Ctrl-C reaches the whole terminal's group) does not cut it short.
trap 'trap "" INT TERM HUP; display_stop; owned_remove "$scratch"' EXIT
display_start "$scratch"
# Wine writes menu entries and file types for a prefix into the person's own folders
# (~/.local/share, ~/.config) unless its menu builder is off. Here the prefix is made,
# and then updated as a wineboot run by hand would do it (without the overrides of
# settings.sh: the prefix's own registry must keep the menu builder off), with those
# folders pointed at an empty one of this script's, which must stay empty: a setting
# that lets the menu builder run again fails here, not in the menus.
menus=$scratch/menus
mkdir "$menus"
export XDG_DATA_HOME=$menus/share XDG_CONFIG_HOME=$menus/config
# The preparation's temporary files, and its Wine server's folder, are this script's
# own: the server has ended when each step returns (wineserver -w), and no other Wine
# process runs on a prefix being prepared.
export TMPDIR=$scratch
wine_prepare_prefix "$here/scripts/wine/settings.reg" > /dev/null 2>&1 ||
  { echo "setup: preparing the Wine prefix $WINEPREFIX failed" >&2; exit 1; }
{ env -u WINEDLLOVERRIDES wineboot --update && wineserver -w; } > /dev/null 2>&1 || true
written=$(find "$menus" -mindepth 1)
if [ -n "$written" ]; then
  echo "setup: Wine wrote menu entries for the new prefix (its menu builder must be off):" >&2
  echo "$written" >&2
  exit 1
fi
touch "$stamp"
