#!/usr/bin/env bash
# fresh-machine.sh [readme|ci|command] [COMMAND]: what a new user, or CI, meets on a new
# machine of this kind. It makes a Debian root of the release this project is
# tried on, with only the packages such a machine starts with, clones this repository's
# HEAD into it and runs, with no cache of any kind, either the README's two commands one
# after the other ("readme"), CI's `bash .ci/run` ("ci"), or COMMAND in the
# clone ("command", say the scripts label's tests). It finds what scripts/setup.sh
# forgets to install, and times the commands as the README reports them. Every log line
# carries its time. Needs root; the base root is made once into $TILVANE_FRESH_DIR (a
# folder this script makes and marks, or one it made before), and each run's root is made
# anew from it as one copy.
#
# The whole script runs in a mount and process namespace of its own: what it mounts into
# the roots exists only there, and when it ends, however it ends (Ctrl-C, a kill), every
# process it started goes with the namespace and every mount with them.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/cache-folders.sh"
source "$here/scripts/owned-folder.sh"
source "$here/scripts/debian-root.sh"
mode=${1:-readme}
case $mode:$# in
  readme:[01] | ci:1 | command:2) ;;
  *) echo "usage: fresh-machine.sh [readme|ci|command] [COMMAND]" >&2; exit 2 ;;
esac
# The folder is this script's own (marked when made), and one run at a time uses it.
dir=$(owned_check "$tilvane_fresh_dir")
if [ "${TILVANE_FRESH_NAMESPACE:-}" = "$$" ]; then
  # Process 1 gets no signal it has no handler for: Ctrl-C and kill end it, and it all.
  trap 'exit 130' INT
  trap 'exit 143' TERM
else
  [ "$(id -u)" -eq 0 ] || { echo "fresh-machine: needs root (it plays a new machine's root)" >&2; exit 2; }
  # In the new namespace this script is process 1 of a new tree; it names itself so.
  exec unshare --mount --pid --fork --kill-child --propagation private --mount-proc \
    env TILVANE_FRESH_NAMESPACE=1 bash "${BASH_SOURCE[0]}" "$@"
fi
owned_make "$dir"
owned_lock "$dir/.lock"

bash "$here/scripts/setup.sh"
# What a machine of this kind comes with, of what the project uses (the rest of its
# hundreds of packages changes nothing here): the roots start with these.
machine_packages=(cmake make ninja-build g++ clang clang-tidy clang-format clangd shellcheck jq pyflakes3
  googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind llvm xauth x11-utils locales python3 zip unzip
  e2fsprogs cppcheck bear gdb heaptrack git perl ca-certificates)
base=$dir/base
root=$dir/root

# What is mounted into a root comes from this machine (its /dev, the shared folder): a
# root is deleted only once nothing is mounted under it (owned_remove refuses
# otherwise), and debian-root.sh mounts and unmounts it without reaching this machine's
# own mounts.
unmount_all() {
  local p point
  for point in "$base" "$root"; do
    # Whatever a run left behind in the root (a Wine server, a virtual display) goes first.
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/root" 2>/dev/null)" = "$point" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    debian_root_unmount "$point"
  done
  return 0
}
trap unmount_all EXIT

if ! [ -f "$base/.ready" ]; then
  echo "fresh: making the base root in $base"
  unmount_all
  debian_root_make "$base" "$dir/debootstrap.log"
  debian_root_mount "$base"
  debian_root_install "$base" "$dir/base-packages.log" "${machine_packages[@]}" ||
    { tail -20 "$dir/base-packages.log" >&2; exit 1; }
  chroot "$base" apt-get clean
  unmount_all
  touch "$base/.ready"
fi

unmount_all
owned_remove "$root"
cp -a "$base" "$root"
debian_root_mount "$root"
# The project's shared folder, read-only, when there is one beside the checkout.
if [ -d "$here/../shared" ]; then
  mkdir -p "$root/work/shared"
  mount --bind -o ro "$here/../shared" "$root/work/shared"
fi
git clone -q "$here" "$root/work/main"

stamp() { while IFS= read -r line; do printf '%(%H:%M:%S)T %s\n' -1 "$line"; done; }
# The machine's processor time so far, in seconds: every process's (the guest,
# the Wine server and whatever else a command leaves running), and every other process's
# too, so it means what it says on a quiet machine only. Divided by the number of
# cores, it is the least time the same work could take.
busy_seconds() {
  local _ user nice system _ _ irq softirq
  read -r _ user nice system _ _ irq softirq _ < /proc/stat
  echo $(((user + nice + system + irq + softirq) / $(getconf CLK_TCK)))
}
# enter_root COMMAND: COMMAND run by bash inside the root, made the root of a mount
# namespace of its own (pivot_root) rather than entered with chroot: the kernel refuses
# a user namespace, which the guest's root is made in, to a process in a chroot.
enter_root() {
  # shellcheck disable=SC2016  # the inner shell expands them
  unshare --mount --propagation private sh -c '
    mount --rbind "$1" "$1" && cd "$1" && mkdir -p .old-root && pivot_root . .old-root &&
      cd / && umount -l /.old-root && rmdir /.old-root && exec /bin/bash -lc "$2"' enter "$root" "$1"
}
run() {  # run NAME COMMAND: runs COMMAND in the clone inside the root, logs and times it
  local start=$SECONDS busy load status
  busy=$(busy_seconds)
  load=$(cut -d' ' -f1 /proc/loadavg)
  set +e
  enter_root "cd /work/main && $2" 2>&1 | stamp > "$dir/$1.log"
  status=${PIPESTATUS[0]}
  set -e
  echo "fresh: $(git -C "$here" log -1 --format=%h) $1: $((SECONDS - start)) s," \
    "processor $(($(busy_seconds) - busy)) s on $(nproc) cores, load before $load, exit $status;" \
    "$(grep -a 'tests passed' "$dir/$1.log" | cut -c10- || true)" | tee -a "$dir/times.txt"
  return "$status"
}
case $mode in
  readme)
    run readme-first 'bash scripts/build.sh'
    run readme-second 'bash scripts/test.sh'
    ;;
  ci) run ci 'bash .ci/run' ;;
  command) run command "$2" ;;
esac
