# shellcheck shell=bash
# Sourced: what this project changes on this machine outside the clone and its caches
# (scripts/cache-folders.sh). Only packages: scripts/setup.sh installs them as root, as
# the dependencies of one small local package of the project's own, and
# scripts/clean-machine.sh takes them back.
#   project_packages      every package that the build, the tests, the demo, the
#                         benchmarks and the project's other scripts need
#   project_deps_package  the local package that depends on all of them: apt marks what
#                         it pulls in as installed automatically, and leaves the mark of
#                         what the machine had before
#   project_deps_before   the file in that package that names every package the machine
#                         had before the first install of it (clean-machine.sh keeps them)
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
  # The emulated machine: the emulator, what makes its root without root (a user
  # namespace: newuidmap), and its kernel modules, initramfs and image.
  qemu-system-x86 mmdebstrap uidmap kmod cpio e2fsprogs
  # The guest's root entered without a virtual machine, where this processor runs 32-bit
  # code itself (scripts/guest/way.sh); its --tmp-overlay keeps the prefix unchanged.
  bubblewrap
  # scripts/dev/fresh-machine.sh's Debian roots.
  debootstrap
)

project_deps_package=tilvane-build-deps
project_deps_before=/usr/share/$project_deps_package/installed-before

# project_removals BEFORE: reads apt's simulated plan for removing the local package with
# what it alone needed (its "Remv" lines) and prints the local package, then each other
# package of the plan that is not named in the file BEFORE (a name with or without the
# machine's architecture) and is not essential.
project_removals() {
  local package arch essential
  local -a packages
  arch=$(dpkg --print-architecture)
  echo "$project_deps_package"
  mapfile -t packages < <(awk -v own="$project_deps_package" '$1 == "Remv" && $2 != own { print $2 }')
  [ "${#packages[@]}" -gt 0 ] || return 0
  # The essential ones, each named without the machine's architecture, from one query
  # for the whole plan (a query per package took seconds in all). dpkg-query fails for
  # a name it does not know, and still prints the others.
  # shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
  essential=$(dpkg-query -W -f='${binary:Package} ${Essential}\n' "${packages[@]}" 2>/dev/null |
    awk -v arch=":$arch" '$2 == "yes" { sub(arch "$", "", $1); print $1 }' || true)
  for package in "${packages[@]}"; do
    grep -qxF -e "$package" -e "${package%:"$arch"}" -e "$package:$arch" "$1" && continue
    grep -qxF -e "${package%:"$arch"}" <<< "$essential" && continue
    echo "$package"
  done
}
