# shellcheck shell=bash
# Sourced: a virtual X display (Xvfb) of wine_screen (scripts/wine/settings.sh) for the
# script that starts it, and for nothing else.
#
#   display_start DIR  starts the display, its authority file in DIR (a folder of the
#                      script's own), and exports DISPLAY and XAUTHORITY for it
#   display_stop       ends it and waits until it has taken its socket and lock away
#
# Xvfb picks a free display number itself and listens on Linux's abstract socket alone,
# so that nothing of it is left in /tmp whatever becomes of it. It gets the parent-death signal, so it ends
# with the script even when the script is killed; a script that stops it itself calls
# display_stop from its EXIT trap (bash runs that on INT and TERM too).
display_pid=

display_start() {
  local dir=$1 cookie number
  cookie=$(mcookie)
  # The server takes every cookie of its file, whatever display the entry names; the
  # clients look theirs up by the display's number, added once it is known.
  touch "$dir/Xauthority"
  xauth -q -f "$dir/Xauthority" add :0 . "$cookie"
  mkfifo "$dir/display"
  # shellcheck disable=SC2154  # wine_screen: scripts/wine/settings.sh, sourced first
  setpriv --pdeathsig TERM Xvfb -displayfd 3 -auth "$dir/Xauthority" -nolisten tcp -nolisten unix \
    -screen 0 "$wine_screen" 3> "$dir/display" > /dev/null 2>&1 < /dev/null &
  display_pid=$!
  if ! read -r number < "$dir/display"; then
    echo "display: Xvfb did not start" >&2
    return 1
  fi
  xauth -q -f "$dir/Xauthority" add ":$number" . "$cookie"
  export DISPLAY=:$number XAUTHORITY=$dir/Xauthority
}

display_stop() {
  [ -n "$display_pid" ] || return 0
  kill "$display_pid" 2> /dev/null
  wait "$display_pid" 2> /dev/null
  display_pid=
}
