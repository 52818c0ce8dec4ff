#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project (scripts/, .ci/, tests/).
# The emulated machine's init files go into its image, whose stamp covers them, so an
# edit there makes the image again on every machine: their shell is named here
# instead, and guest-init's one unchecked cd (into the folder the guest's own init has
# just mounted) is allowed here rather than in the file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
mapfile -t scripts < <(git ls-files 'scripts/*.sh' 'scripts/guest/*' '.ci/run' 'tests/*.sh' |
  grep -vx -e scripts/guest/initramfs-init -e scripts/guest/guest-init)
shellcheck -x -P SCRIPTDIR "${scripts[@]}"
shellcheck -s dash scripts/guest/initramfs-init
shellcheck -x -P SCRIPTDIR -e SC2164 scripts/guest/guest-init
echo "shellcheck: $((${#scripts[@]} + 2)) scripts clean"
