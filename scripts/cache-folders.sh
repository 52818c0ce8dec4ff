# shellcheck shell=bash
# Sourced: the folders outside the clone where this machine keeps what the project makes
# once and reuses, each movable by its variable (to keep a second copy apart, say).
#   tilvane_wine_prefix  the private Wine prefix (TILVANE_WINEPREFIX)
#   tilvane_guest_dir    the emulated guest's image (TILVANE_GUEST_DIR)
# shellcheck disable=SC2034  # read by the scripts that source this file
tilvane_wine_prefix=${TILVANE_WINEPREFIX:-$HOME/.cache/tilvane/wine}
tilvane_guest_dir=${TILVANE_GUEST_DIR:-$HOME/.cache/tilvane/guest}
