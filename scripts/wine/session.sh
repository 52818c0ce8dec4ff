#!/usr/bin/env bash
# wine-session.sh start|stop: one Wine session on the private prefix for a whole test
# run, the fixture of every Wine test (tests/CMakeLists.txt).
#
# start makes the prefix when needed (scripts/wine/prefix.sh), then starts its server,
# which stays up while the tests follow one another and ends by itself a minute after
# the last program, and with it Wine's own processes (services, devices, plug and
# play), which every program would otherwise start anew: each Wine test takes about two
# seconds less. They write nowhere: started by a test's program, they would hold that
# test's output open for as long as they run. stop ends the server and every Wine
# process on the prefix.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/wine/env.sh"
case ${1:-} in
  start)
    "$here/scripts/wine/prefix.sh"
    # A server that already runs on the prefix stays as it is; the tests then start
    # Wine's processes as they would without this.
    wineserver -p60 < /dev/null > /dev/null 2>&1 || true
    wine cmd /c exit < /dev/null > /dev/null 2>&1
    ;;
  stop)
    wineserver -k 2> /dev/null || true
    ;;
  *)
    echo "usage: wine-session.sh start|stop" >&2
    exit 2
    ;;
esac
