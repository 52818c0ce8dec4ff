# shellcheck shell=bash
# Sourced by build.sh and test.sh: every step that takes a while runs as a job of the
# script, and the slow preparations (the Wine prefix, the emulated machine's image) run
# beside the build instead of before or after it.
#
#   job_run COMMAND...                runs COMMAND and returns its exit status
#   background_start NAME COMMAND...  starts COMMAND, its output in build/NAME.log
#   background_wait NAME              waits for it and says how long it took; when it
#                                     failed, shows the end of its log and returns its
#                                     exit status
#
# Stopping the script stops everything it started. Each job runs in a session of its
# own, which the terminal's Ctrl-C does not reach: the script's INT, TERM and HUP stop
# every job that runs, with the whole process group of each, and so does the script's
# end while jobs still run (a step failed under set -e). A job whose script dies
# without stopping it (kill -9) stops itself: its first process gets the parent-death
# signal.
declare -A background_pid=()
job_pids=()

# job_start STATUS_FILE COMMAND...: COMMAND as a job in the background, $! its process
# group. Its first process stops the whole group when it is stopped itself, and gives
# COMMAND back the usual Ctrl-C (a background command of a script starts with it
# ignored). STATUS_FILE, unless empty, gets COMMAND's exit status and seconds.
job_start() {
  local status_file=$1
  shift
  # shellcheck disable=SC2016  # the inner bash expands its arguments
  setsid setpriv --pdeathsig TERM bash -c '
    trap "trap - TERM; kill -TERM 0" TERM
    start=$SECONDS
    env --default-signal=INT,QUIT "${@:2}" &
    wait $!
    status=$?
    [ -z "$1" ] || echo "$status $((SECONDS - start))" > "$1"
    exit "$status"' job "$status_file" "$@" &
  job_pids+=("$!")
}

job_forget() {
  local pid kept=()
  for pid in "${job_pids[@]}"; do
    [ "$pid" = "$1" ] || kept+=("$pid")
  done
  job_pids=("${kept[@]}")
}

job_run() {
  local pid status=0
  job_start "" "$@"
  pid=$!
  wait "$pid" || status=$?
  job_forget "$pid"
  return "$status"
}

# Every job still running: its process group stopped, then waited for. A second
# signal meanwhile (a job's own stop reaching this script again) changes nothing.
job_stop_all() {
  local pid name
  trap '' INT TERM HUP
  for name in "${!background_pid[@]}"; do
    if kill -0 "${background_pid[$name]}" 2>/dev/null; then
      echo "$name: stopped (build/$name.log)" >&2
    fi
  done
  for pid in "${job_pids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in "${job_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  job_pids=()
  background_pid=()
}
trap 'job_stop_all; exit 130' INT
trap 'job_stop_all; exit 143' TERM
trap 'job_stop_all; exit 129' HUP
trap 'job_stop_all' EXIT

background_start() {
  local name=$1
  shift
  mkdir -p build
  rm -f "build/$name.status"
  job_start "build/$name.status" "$@" >"build/$name.log" 2>&1
  background_pid[$name]=$!
  echo "$name: beside the build (build/$name.log)"
}

background_wait() {
  local name=$1 pid=${background_pid[$1]} status=0 seconds=0 waited=
  # The job writes its status file as it ends: without one, this script waits for it.
  [ -s "build/$name.status" ] || waited=$SECONDS
  wait "$pid" || true
  job_forget "$pid"
  unset "background_pid[$name]"
  read -r status seconds < "build/$name.status" || status=1
  if [ "$status" -ne 0 ]; then
    echo "$name: failed (exit $status); the end of build/$name.log:" >&2
    tail -n 30 "build/$name.log" >&2
    return "$status"
  fi
  if [ -n "$waited" ] && [ "$((SECONDS - waited))" -gt 0 ]; then
    echo "$name: ready, in $seconds s; waited $((SECONDS - waited)) s for it"
  else
    echo "$name: ready, in $seconds s beside the build"
  fi
}
