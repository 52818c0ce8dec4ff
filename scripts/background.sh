# shellcheck shell=bash
# Sourced by build.sh and test.sh: slow preparations (the Wine prefix, the emulated
# machine's image) run beside the build instead of before or after it.
#
#   background_start NAME COMMAND...  runs COMMAND, its output in build/NAME.log
#   background_wait NAME              waits for it; when it failed, shows the end of its
#                                     log and returns its exit status
#   background_wait_all               waits for every job still running (an EXIT trap: a
#                                     failed build leaves nothing running behind it)
declare -A background_pid=() background_start_time=()

background_start() {
  local name=$1
  shift
  mkdir -p build
  "$@" >"build/$name.log" 2>&1 &
  background_pid[$name]=$!
  background_start_time[$name]=$SECONDS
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
  echo "$name: ready, $((SECONDS - background_start_time[$name])) s after it started"
}

background_wait_all() {
  local name
  for name in "${!background_pid[@]}"; do
    if kill -0 "${background_pid[$name]}" 2>/dev/null; then
      echo "$name: waiting for it to finish (build/$name.log)" >&2
    fi
    wait "${background_pid[$name]}" || true
  done
}
