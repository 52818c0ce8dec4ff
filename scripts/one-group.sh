# shellcheck shell=bash
# Sourced at the start of each README command (build.sh, test.sh), which it runs again as
# one process group of its own under the first run of it, the watcher, so that a stop
# stops all of it: the watcher's INT (Ctrl-C), TERM and HUP stop the whole group, and
# so does the watcher's death by a kill that cannot be caught (the group's first process
# gets the parent-death signal). When the command ends, whatever it started and left
# running ends with it. A command run inside another (build.sh by test.sh) is in the
# group already. What leaves the group stops on its own: the guest's runs and Wine's
# server with the processes that started them. Every temporary file of the command goes
# into a folder of the watcher's own (TMPDIR), which goes when the command has ended,
# however it ended.
if [ -z "${TILVANE_ONE_GROUP:-}" ]; then
  export TILVANE_ONE_GROUP=$$
  source "$(dirname "${BASH_SOURCE[0]}")/owned-folder.sh"
  TMPDIR=$(owned_temp)
  # Other accounts may pass through it, not list it: a test that runs as another
  # account (nobody) reaches its own folder inside.
  chmod 711 "$TMPDIR"
  export TMPDIR
  # Run without any input at all (a closed one), it reads the empty file instead.
  [ -e /proc/self/fd/0 ] || exec < /dev/null
  # A new session, which the terminal's Ctrl-C does not reach: the watcher passes it on.
  # Its first process only waits, so that a signal reaches it at once; a background
  # command starts with Ctrl-C ignored, given back to the command; the terminal stays
  # its input (apt asks there). When the watcher dies first, the group's first process
  # also takes the temporary folder away, once the group has had a moment to end.
  # shellcheck disable=SC2016  # the inner bash expands them
  setsid setpriv --pdeathsig TERM bash -c '
    guard=$1
    shift
    trap "trap \"\" TERM; kill -TERM 0; sleep 1; source \"\$guard\" && owned_remove \"\$TMPDIR\"; exit 143" TERM
    env --default-signal=INT,QUIT "$@" <&0 &
    wait $!
    status=$?
    trap "" TERM
    kill -TERM 0
    exit $status' group "$(dirname "${BASH_SOURCE[0]}")/owned-folder.sh" "$BASH" "$(realpath "${BASH_SOURCE[1]}")" "$@" <&0 &
  one_group=$!
  # shellcheck disable=SC2317  # called by the traps below
  one_group_stop() {
    trap '' INT TERM HUP
    kill -TERM -- "-$one_group" 2>/dev/null
    wait "$one_group" || true
    owned_remove "$TMPDIR"
    exit "$1"
  }
  trap 'one_group_stop 130' INT
  trap 'one_group_stop 143' TERM
  trap 'one_group_stop 129' HUP
  one_group_status=0
  wait "$one_group" || one_group_status=$?
  owned_remove "$TMPDIR"
  exit "$one_group_status"
fi
