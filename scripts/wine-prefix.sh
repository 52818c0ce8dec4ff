#!/usr/bin/env bash
# Creates the private Wine prefix once, with no installer prompts and the settings of
# scripts/wine-settings.sh and wine-settings.reg (fonts, window frames, crashes), and
# again when those settings change.
# Prints nothing and returns at once when the prefix is already prepared.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine-env.sh"

stamp="$WINEPREFIX/$tilvane_wine_stamp$(cat "$here/scripts/wine-settings.sh" "$here/scripts/wine-settings.reg" |
  sha256sum | cut -c1-16)"
[ -f "$stamp" ] && exit 0

echo "setup: creating Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
rm -f "$WINEPREFIX/$tilvane_wine_stamp"*
# shellcheck disable=SC2016  # the inner bash expands its arguments
xvfb-run -a bash -c 'source "$1" && wine_prepare_prefix "$2"' prepare \
  "$here/scripts/wine-settings.sh" "$here/scripts/wine-settings.reg" >/dev/null 2>&1
touch "$stamp"
