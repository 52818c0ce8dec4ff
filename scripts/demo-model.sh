#!/usr/bin/env bash
# demo-model.sh [OUT]: the demo on a real model, with the demo's answer
# (standin/samples/demo.steps): the spider of Debian's model corpus, its abdomen (the
# mesh HLeib01) selected, through scripts/try-model.sh into OUT (default
# dist/demo/spider/): written back as OBJ and glTF and drawn over its own texture.
# scripts/demo.sh ends with it, and tests/CMakeLists.txt (wine.try_model) runs it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$here/dist/demo/spider}")
cd "$here"
demo=(/usr/share/assimp/models/OBJ/spider.obj --select mesh:HLeib01 --script standin/samples/demo.steps)
echo "demo: a real model: scripts/try-model.sh ${demo[*]}"
exec bash scripts/try-model.sh "${demo[@]}" --out "$out"
