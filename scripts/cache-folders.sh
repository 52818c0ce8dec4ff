# shellcheck shell=bash
# Sourced: the folders outside the clone where this machine keeps what the project makes
# once and reuses, each movable by its variable (to keep a second copy apart, say).
#   tilvane_cache        where the first two are kept unless moved
#   tilvane_wine_prefix  the private Wine prefix (TILVANE_WINEPREFIX)
#   tilvane_guest_dir    the guest that runs the 32-bit programs (TILVANE_GUEST_DIR)
#   tilvane_fresh_dir    scripts/dev/fresh-machine.sh's Debian roots (TILVANE_FRESH_DIR)
#   tilvane_locales      the locales that scripts/locales.sh compiles (LOCPATH)
#   tilvane_wine_stamp   how the name of the file begins that scripts/wine/prefix.sh
#                        leaves in a prefix it prepared (its settings' digest follows)
# shellcheck disable=SC2034  # read by the scripts that source this file
tilvane_cache=$HOME/.cache/tilvane
tilvane_wine_prefix=${TILVANE_WINEPREFIX:-$tilvane_cache/wine}
tilvane_guest_dir=${TILVANE_GUEST_DIR:-$tilvane_cache/guest}
tilvane_fresh_dir=${TILVANE_FRESH_DIR:-/srv/tilvane-fresh}
tilvane_locales=$tilvane_cache/locale
tilvane_wine_stamp=.tilvane-prefix-
