#!/usr/bin/env bash
# session.sh start|stop: one Wine session on the private prefix for a whole test run,
# the fixture of every Wine test (tests/CMakeLists.txt).
#
# start makes the prefix when needed (scripts/wine/prefix.sh), then starts its server,
# which stays up while the tests follow one another, and with it Wine's own processes
# (services, devices, plug and play), which every program would otherwise start anew:
# each Wine test takes about two seconds less. They write nowhere: started by a test's
# program, they would hold that test's output open for as long as they run. stop ends
# the server and every Wine process on the prefix.
#
# The session lasts no longer than the process that started it (ctest): when that ends
# without a stop (interrupted, killed), a watcher of start's ends the session, and with
# it every Wine program of the run. The file $session names the session's starter; stop
# removes it, and a watcher whose starter is no longer named there leaves.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/wine/env.sh"
session=$WINEPREFIX/.tilvane-session
case ${1:-} in
  start)
    "$here/scripts/wine/prefix.sh"
    # A server that already runs on the prefix stays as it is; the tests then start
    # Wine's processes as they would without this.
    wineserver -p60 < /dev/null > /dev/null 2>&1 || true
    wine cmd /c exit < /dev/null > /dev/null 2>&1
    echo "$PPID" > "$session"
    # shellcheck disable=SC2016  # the inner bash expands its arguments
    setsid bash -c '
      ours() { [ "$(cat "$2" 2> /dev/null)" = "$1" ]; }
      while kill -0 "$1" 2> /dev/null && ours "$@"; do sleep 1; done
      if ours "$@"; then
        rm -f "$2"
        wineserver -k
      fi' watch "$PPID" "$session" < /dev/null > /dev/null 2>&1 &
    ;;
  stop)
    rm -f "$session"
    wineserver -k 2> /dev/null || true
    ;;
  *)
    echo "usage: session.sh start|stop" >&2
    exit 2
    ;;
esac
