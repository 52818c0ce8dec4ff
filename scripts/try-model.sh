#!/usr/bin/env bash
# Try the plug-in on any model file the model library reads, in one line:
#
#   bash scripts/try-model.sh MODEL [--profile en-311|ja-240] [--select S]...
#                             [--script FILE | --steps "STEP; ..."] [--out DIR]
#
# Reads MODEL into the stand-in host (docs/model-files.md), runs the plug-in's command
# on every object that has a selected corner (all corners unless --select says
# otherwise) with the real dialog for you to type into, or answered from --script or
# --steps, then writes the model back as OBJ and glTF with the new UVs and draws the
# layout before and after over the model's texture. Needs scripts/build.sh to have run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  sed -n '4,5p' "${BASH_SOURCE[0]}" | sed 's/^# *//' >&2
  exit 2
}
[ $# -ge 1 ] || usage
model=$1
shift
profile=en-311 out="" answer=() selection=()
while [ $# -gt 0 ]; do
  case $1 in
    --profile) [ $# -ge 2 ] || usage; profile=$2; shift 2 ;;
    --select) [ $# -ge 2 ] || usage; selection+=(--select "$2"); shift 2 ;;
    --script|--steps) [ $# -ge 2 ] || usage; answer=("$1" "$2"); shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    *) usage ;;
  esac
done
# The profile's locale, in which the host runs as a user of that profile would run it.
lang=$(awk -v profile="$profile" '!/^#/ && $1 == profile { print $2 }' "$here/res/profiles.txt")
[ -n "$lang" ] || { echo "try-model: no profile $profile in res/profiles.txt" >&2; exit 2; }
model_tool=$here/build/native/tools/model/tilvane-model
host=$here/build/x86_64/standin/tilvane-model-host.exe
plugin=$here/dist/x64/$profile/Tilvane.dll
for needed in "$model_tool" "$host" "$plugin"; do
  [ -e "$needed" ] || { echo "try-model: $needed is missing: run bash scripts/build.sh first" >&2; exit 2; }
done
if [ ${#answer[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  echo "try-model: no display to show the dialog on: answer it with --script FILE or --steps \"STEP; ...\"" >&2
  exit 2
fi
name=$(basename "$model")
name=${name%.*}
out=${out:-$here/dist/try/$name}
mkdir -p "$out"

"$model_tool" import "$model" "$out/$name.mesh" ${selection[@]+"${selection[@]}"}
LANG=$lang "$here/scripts/wine/run.sh" "$host" "$plugin" ${answer[@]+"${answer[@]}"} \
  "$out/$name.mesh=$out/$name.corners" | sed 's/^/stand-in host: /'
"$model_tool" write "$model" "$out/$name.corners" "$out/$name.obj"
"$model_tool" write "$model" "$out/$name.corners" "$out/$name.gltf"
"$model_tool" picture "$model" "$out/$name.corners" "$out/uv-before-after.svg" ${selection[@]+"${selection[@]}"}
rsvg-convert -o "$out/uv-before-after.png" "$out/uv-before-after.svg"
echo "try-model: $out/$name.obj, $out/$name.gltf and the picture $out/uv-before-after.png"
