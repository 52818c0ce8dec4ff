# shellcheck shell=bash
# Sourced: which way the 32-bit programs run on this machine, in the one Debian root that
# holds 32-bit Wine (scripts/guest/make-root.sh).
#
#   guest_way   prints "native" where this processor executes 32-bit x86 code itself
#               and the root can be entered without root (bubblewrap in a user
#               namespace, with an overlay over the prefix): the programs run there, on
#               this processor. Prints "emulated" elsewhere: they run in a virtual
#               machine under software emulation, booted from an image of the root.
#               TILVANE_GUEST_WAY=native|emulated forces either way.
#   guest_way_says WAY   one line that says how the programs run
# Run as a program (bash scripts/guest/way.sh), it prints guest_way's answer.
source "$(dirname "${BASH_SOURCE[0]}")/../owned-folder.sh"

guest_way() {
  case ${TILVANE_GUEST_WAY:-} in
    native | emulated) echo "$TILVANE_GUEST_WAY"; return 0 ;;
    "") ;;
    *) echo "guest: TILVANE_GUEST_WAY is native or emulated, not '$TILVANE_GUEST_WAY'" >&2; return 2 ;;
  esac
  if guest_runs_i386 && guest_enters_root; then echo native; else echo emulated; fi
}

guest_way_says() {
  case $1 in
    native) echo "guest: the 32-bit programs run on this machine's own processor, in the guest's root (bubblewrap)" ;;
    emulated) echo "guest: the 32-bit programs run in the emulated machine (QEMU, software emulation)" ;;
  esac
}

# A static i386 program that exits with 42: a processor (or kernel) without 32-bit
# execution cannot run it. Made in a folder of its own, which goes with it.
guest_runs_i386() {
  local dir rc=0
  dir=$(owned_temp) || return 1
  # shellcheck disable=SC2016  # the assembler's dollars
  printf '.globl _start\n_start:\n  movl $1, %%eax\n  movl $42, %%ebx\n  int $0x80\n' > "$dir/probe.s"
  if as --32 -o "$dir/probe.o" "$dir/probe.s" 2>/dev/null && ld -m elf_i386 -o "$dir/probe" "$dir/probe.o" 2>/dev/null; then
    "$dir/probe" 2>/dev/null || rc=$?
  fi
  owned_remove "$dir" || return 1
  [ "$rc" -eq 42 ]
}

# What guest_enter (scripts/guest/enter.sh) needs of bubblewrap: a user namespace of this
# account's own and an overlay in it.
guest_enters_root() {
  command -v bwrap > /dev/null &&
    bwrap --ro-bind / / --overlay-src /etc --tmp-overlay /etc --unshare-all --die-with-parent \
      true 2>/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  guest_way
fi
