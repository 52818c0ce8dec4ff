# shellcheck shell=bash
# Sourced by build.sh: one slow preparation, the private Wine prefix, runs beside the
# build of the trees instead of after it.
#
#   background_start NAME COMMAND...  starts COMMAND, its output in build/NAME.log
#   background_wait NAME              waits for it; when it failed, shows the end of its
#                                     log and returns its exit status
#
# The job runs in a process group of its own: a background command of a script starts
# with Ctrl-C ignored, so the script's INT, TERM and HUP, and its end while the job
# still runs (a step failed under set -e), stop the job's whole group. A job whose
# script dies without stopping it (kill -9) stops itself: its first process gets the
# parent-death signal.
declare -A background_pid=()

background_stop_all() {
  local pid
  trap '' INT TERM HUP
  for pid in "${background_pid[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  background_pid=()
}
trap 'background_stop_all; exit 130' INT
trap 'background_stop_all; exit 143' TERM
trap 'background_stop_all; exit 129' HUP
trap 'background_stop_all' EXIT

background_start() {
  local name=$1
  shift
  mkdir -p build
  # shellcheck disable=SC2016  # the inner bash expands its arguments
  setsid setpriv --pdeathsig TERM bash -c '
    trap "trap - TERM; kill -TERM 0" TERM
    env --default-signal=INT,QUIT "$@" &
    wait $!' job "$@" > "build/$name.log" 2>&1 &
  background_pid[$name]=$!
  echo "$name: beside the build (build/$name.log)"
}

background_wait() {
  local name=$1 status=0
  wait "${background_pid[$name]}" || status=$?
  unset "background_pid[$name]"
  if [ "$status" -ne 0 ]; then
    echo "$name: failed (exit $status); the end of build/$name.log:" >&2
    tail -n 30 "build/$name.log" >&2
    return "$status"
  fi
  echo "$name: ready"
}
