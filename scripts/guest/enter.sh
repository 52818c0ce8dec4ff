# shellcheck shell=bash
# Sourced: guest_enter DIR snapshot|writable SHARE SCRIPT runs SCRIPT (relative to SHARE)
# in the guest's root on this processor (DIR/root, DIR/prefix: make-prefix.sh), with
# SHARE at /payload (writable) and the environment of guest-env.sh, and returns the
# script's exit code: the same contract as guest_boot (boot.sh). snapshot lays a
# throwaway layer over the prefix, as the emulated machine's snapshot does over its
# image; writable writes into DIR/prefix. The output goes to stdout and to
# SHARE/.guest/output.log. Bounded by TILVANE_GUEST_TIMEOUT seconds (default 600).
#
# bubblewrap, as this account: the root read-only, a /tmp, /run and home of its own in
# memory, no network, no other process, nothing of the environment (no display, no
# person's home). The whole tree ends with the shell that started it, however that ends
# (Ctrl-C, a kill): timeout, in a process group of its own, hears of it by --pdeathsig,
# bubblewrap dies with timeout and everything inside with bubblewrap; the shell waits
# with wait, which a Ctrl-C ends at once.
guest_enter() {
  local dir=$1 mode=$2 share=$3 script=$4 rc=0 prefix
  local control="$share/.guest"
  mkdir -p "$control"
  rm -f "$control/output.log"
  case $mode in
    snapshot) prefix=(--overlay-src "$dir/prefix" --tmp-overlay /opt/wine-prefix) ;;
    writable) prefix=(--bind "$dir/prefix" /opt/wine-prefix) ;;
  esac
  # shellcheck disable=SC2016  # the guest's shell expands them
  setpriv --pdeathsig TERM timeout --kill-after=10 "${TILVANE_GUEST_TIMEOUT:-600}" \
    bwrap --ro-bind "$dir/root" / --proc /proc --dev /dev --tmpfs /tmp --tmpfs /run --tmpfs /root \
      "${prefix[@]}" --bind "$share" /payload --chdir /payload \
      --unshare-all --die-with-parent --new-session --clearenv --hostname guest \
      bash -c 'source /usr/local/lib/tilvane/guest-env.sh && exec bash "$1"' guest "$script" \
      < /dev/null > "$control/output.log" 2>&1 &
  wait $! || rc=$?
  cat "$control/output.log"
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    echo "guest: stopped after ${TILVANE_GUEST_TIMEOUT:-600} s" >&2
    return 124
  fi
  return "$rc"
}
