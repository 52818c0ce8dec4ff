# shellcheck shell=bash
# Sourced: what this project's commands change on this machine outside the clone and
# its caches (scripts/cache-folders.sh), each listed once: the scripts that make the
# change read it here, and scripts/clean-machine.sh takes it away again.
#   setup_packages        installed by scripts/setup.sh, which both README commands run
#   setup_locales         enabled in /etc/locale.gen by scripts/setup.sh
#   guest_host_packages   installed by scripts/guest/build-image.sh (the second command)
#   fresh_host_packages   installed by scripts/fresh-machine.sh
#   new_machine_packages  what a new Debian 12 machine of this kind comes with: the
#                         fresh machine's roots start with these, and clean-machine.sh
#                         leaves them installed
# shellcheck disable=SC2034  # read by the scripts that source this file

setup_packages=(
  cmake make ninja-build ccache g++ clang libclang-rt-14-dev clang-format clang-tidy shellcheck jq pyflakes3
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev valgrind libmpfr-dev llvm
  wine wine64 xvfb xauth x11-utils xdotool
  fonts-ipafont-gothic locales
  python3 python3-pefile python3-mpmath librsvg2-bin zip unzip
  libassimp-dev assimp-utils assimp-testmodels
  # The model library's CMake files link libz.so, which its package does not pull in.
  zlib1g-dev
)
# Wine shows Japanese texts only with a code page 932 locale present; the native text
# tests also need a comma-decimal locale.
setup_locales=(ja_JP.UTF-8 de_DE.UTF-8)

# The emulator, and what makes the guest's root, kernel modules, initramfs and image.
guest_host_packages=(qemu-system-x86 debootstrap busybox-static kmod cpio e2fsprogs)

fresh_host_packages=(debootstrap)

new_machine_packages=(g++ make cmake googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format
  clang-tidy cppcheck clangd bear gdb valgrind heaptrack git python3 perl ca-certificates)
