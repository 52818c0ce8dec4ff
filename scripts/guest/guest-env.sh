# shellcheck shell=bash
# Sourced inside the guest's root, by either way in (the emulated machine's init,
# guest-init; bubblewrap, enter.sh): the environment every program there runs with.
export HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export LANG=C.UTF-8 WINEPREFIX=/opt/wine-prefix WINEDEBUG=-all
# The Wine settings the build machine's prefix has too (scripts/wine/settings.sh).
# shellcheck source=SCRIPTDIR/../wine/settings.sh  # installed there by setup-root.sh
source /usr/local/lib/tilvane/wine-settings.sh
