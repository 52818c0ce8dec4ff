# shellcheck shell=bash
# Sourced: in_memory DIR COMMAND... runs COMMAND as root of a user namespace of its own
# (an ordinary account's subordinate ids, /etc/subuid, are the other users there), in a
# mount and PID namespace of its own, with a memory file system of up to 6 GB at DIR.
# The namespace's mounts are private from the start: nothing mounted in it reaches this
# machine's mounts, shared or not. However COMMAND ends (Ctrl-C, a kill of the caller),
# the namespace goes whole: no process of it runs on and nothing of it stays on disk.
in_memory() {
  local dir=$1 user=()
  shift
  [ "$(id -u)" -eq 0 ] || user=(--map-root-user --map-auto)
  # shellcheck disable=SC2016  # the inner sh expands them
  setpriv --pdeathsig KILL unshare "${user[@]}" --mount --propagation private --pid --fork --kill-child \
    sh -c 'mount -t tmpfs -o size=6g tmpfs "$1" && shift && exec "$@"' sh "$dir" "$@"
}
