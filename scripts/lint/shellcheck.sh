#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project (scripts/, .ci/, tests/).
# The guest's boot files are hashed into the cached guest image's stamp, so an edit
# there rebuilds the image on every machine: their shell is named here instead, and
# guest-init's one unchecked cd (into the folder the guest's own init has just
# mounted) is allowed here rather than in the file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
mapfile -t scripts < <(git ls-files 'scripts/*.sh' 'scripts/guest/*' '.ci/run' 'tests/*.sh' |
  grep -vx -e scripts/guest/boot.sh -e scripts/guest/initramfs-init -e scripts/guest/guest-init)
shellcheck -x -P SCRIPTDIR "${scripts[@]}"
shellcheck -s bash scripts/guest/boot.sh
shellcheck -s dash scripts/guest/initramfs-init
shellcheck -x -P SCRIPTDIR -e SC2164 scripts/guest/guest-init
echo "shellcheck: $((${#scripts[@]} + 3)) scripts clean"
