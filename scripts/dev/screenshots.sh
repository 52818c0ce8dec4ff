#!/usr/bin/env bash
# Redoes the pictures under docs/: the open dialog of each profile as Wine draws it
# (the Japanese one in code page 932, with its face name mapped to a CJK font), and the
# demo's before/after UV layouts, on the sample mesh and on the real model. Needs scripts/build.sh to have run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$here"
source scripts/wine/env.sh
mkdir -p docs
# The demo's answer up to its OK: the dialog as the user sees it before pressing it.
answer=$(grep -vx 'click ok' standin/samples/demo.steps)
# Each profile in its own locale (res/profiles.txt).
mapfile -t profiles < <(grep -v '^#' res/profiles.txt)
for line in "${profiles[@]}"; do
  read -r profile lang <<< "$line"
  LANG=$lang scripts/wine/run.sh build/x86_64/standin/tilvane-host.exe "dist/x64/$profile/Tilvane.dll" \
    standin/samples/demo.mesh \
    --steps "$answer
screenshot docs/dialog-$profile.png
close" \
    > /dev/null
  echo "screenshots: docs/dialog-$profile.png"
done
bash scripts/demo.sh > /dev/null
cp dist/demo/uv-before-after.svg docs/demo-uv.svg
rsvg-convert -o docs/demo-uv.png docs/demo-uv.svg
echo "screenshots: docs/demo-uv.png"
rsvg-convert -w 480 -o docs/demo-model-uv.png dist/demo/spider/uv-before-after.svg
echo "screenshots: docs/demo-model-uv.png"
