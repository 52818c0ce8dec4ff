#!/usr/bin/env bash
# The demo at the end of the build: the en-311 plug-in (x64 build) in the stand-in host,
# answering its dialog with a move of 0.1, a scale of 0.5 and an angle of 30 degrees
# about the selection center, first on the sample mesh (printing the selected corners
# before and after), then on a real model from the model corpus (scripts/demo-model.sh:
# the spider's abdomen, written back as OBJ and glTF and drawn over its own texture).
# Everything goes to dist/demo/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
mkdir -p dist/demo
echo "demo: tilvane-host dist/x64/en-311/Tilvane.dll standin/samples/demo.mesh --script standin/samples/demo.steps"
scripts/wine/run.sh build/x86_64/standin/tilvane-host.exe dist/x64/en-311/Tilvane.dll \
  standin/samples/demo.mesh --script standin/samples/demo.steps --svg dist/demo/uv-before-after.svg
rsvg-convert -o dist/demo/uv-before-after.png dist/demo/uv-before-after.svg
echo "demo: picture in dist/demo/uv-before-after.svg and .png"
bash scripts/demo-model.sh
