# shellcheck shell=bash
# Sourced: guest_boot IMAGE_DIR snapshot|writable SHARE SCRIPT boots the emulated machine
# made by make-image.sh, shares the folder SHARE with it (writable), runs SCRIPT (relative to
# SHARE) there, and returns the script's exit code. The guest's console, which carries
# the script's output, goes to stdout; the output is also left in SHARE/.guest/output.log.
# Every boot is bounded by TILVANE_GUEST_TIMEOUT seconds (default 600).
guest_boot() {
  local image=$1 mode=$2 share=$3 script=$4
  local control="$share/.guest" rc=0 snapshot=()
  [ "$mode" = snapshot ] && snapshot=(-snapshot)
  mkdir -p "$control"
  rm -f "$control/script" "$control/exit-code" "$control/output.log"
  printf '%s\n' "$script" > "$control/script"
  # Plain emulation: a guest under KVM hangs at boot on machines of this kind. SMAP
  # makes Wine's processes oops under this emulator. No five-level page tables, which
  # few real processors have: the emulator walks the page tables at each of its many
  # misses (every switch between Wine's processes empties its TLB), and four levels
  # are fewer. One processor: two emulated ones each need a host core of their own and
  # wait on each other at every synchronisation when the other tests take the cores.
  # On a starved host the kernel's check of the emulated timer fails and it panics at
  # boot (no_timer_check skips that check, as for any virtual machine).
  # The emulator goes with the shell that started it, however that ends (Ctrl-C, a
  # kill): timeout, in a process group of its own, hears of it only by --pdeathsig, and
  # the shell waits for it with wait, which a Ctrl-C ends at once.
  setpriv --pdeathsig TERM timeout --kill-after=10 "${TILVANE_GUEST_TIMEOUT:-600}" \
    qemu-system-x86_64 -machine q35 -accel tcg -cpu max,-smap,-la57 -m 2048 -smp 1 \
      -kernel "$image/vmlinuz" -initrd "$image/initrd" \
      -append "console=ttyS0 quiet loglevel=3 panic=1 no_timer_check" \
      -drive file="$image/root.img",format=raw,if=virtio "${snapshot[@]}" \
      -virtfs local,path="$share",mount_tag=payload,security_model=none,id=payload \
      -display none -monitor none -serial stdio -nic none -no-reboot < /dev/null &
  wait $! || rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    echo "guest: stopped after ${TILVANE_GUEST_TIMEOUT:-600} s" >&2
    return 124
  fi
  if [ $rc -ne 0 ] || [ ! -s "$control/exit-code" ]; then
    echo "guest: the guest ended without an exit code (qemu exit $rc)" >&2
    return 125
  fi
  return "$(cat "$control/exit-code")"
}
