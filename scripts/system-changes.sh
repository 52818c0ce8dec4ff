# shellcheck shell=bash
# Sourced: what this project changes on this machine outside the clone and its caches
# (scripts/cache-folders.sh). Only packages: scripts/setup.sh installs them as root, as
# the dependencies of one small local package of the project's own, records what each
# install added, and scripts/clean-machine.sh takes that back (scripts/package-record.sh).
#   project_packages      every package that the build, the tests, the demo, the
#                         benchmarks and the project's other scripts need
#   project_deps_package  the local package that depends on all of them: apt marks what
#                         it pulls in as installed automatically, and leaves the mark of
#                         what the machine had before
#   project_record_dir    the project's folder for the record (made and marked by setup)
#   project_record        the record: each package that an install by setup.sh added
#   project_earlier_before, project_earlier_locales
#                         what the project's earlier setups left: the list inside their
#                         local package, and their lines in /etc/locale.gen
# shellcheck disable=SC2034  # read by the scripts that source this file

project_packages=(
  cmake make ninja-build ccache g++ clang libclang-rt-14-dev clang-format clang-tidy shellcheck jq pyflakes3
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev valgrind libmpfr-dev llvm
  wine wine64 xvfb xauth x11-utils
  # Wine's own fonts: Marlett, whose letters Wine draws as the caption's buttons (without
  # it the close box comes out as the letter r of another font).
  fonts-wine
  fonts-ipafont-gothic
  # localedef's sources of the two locales that scripts/locales.sh compiles.
  locales
  python3 python3-pefile python3-mpmath librsvg2-bin zip unzip
  libassimp-dev assimp-utils assimp-testmodels
  # The model library's CMake files link libz.so, which its package does not pull in.
  zlib1g-dev
  # The guest: what makes its Debian root without root (mmdebstrap in a user namespace:
  # newuidmap); the emulated machine's emulator, kernel modules, initramfs and image.
  qemu-system-x86 mmdebstrap uidmap kmod cpio e2fsprogs
  # The guest's root entered without a virtual machine, where this processor runs 32-bit
  # code itself (scripts/guest/way.sh); its --tmp-overlay keeps the prefix unchanged.
  bubblewrap
  # scripts/dev/fresh-machine.sh's Debian roots.
  debootstrap
)

project_deps_package=tilvane-build-deps
# Under /var/lib, where a program keeps the state it owns: the record outlives the local
# package, which apt removes along with any one package it depends on.
project_record_dir=/var/lib/tilvane
project_record=$project_record_dir/added-packages
# What the local package of earlier setups carried: the packages the machine had before
# its first install.
project_earlier_before=/usr/share/$project_deps_package/installed-before
# The lines the earlier setups appended to /etc/locale.gen.
project_earlier_locales=("ja_JP.UTF-8 UTF-8" "de_DE.UTF-8 UTF-8")
