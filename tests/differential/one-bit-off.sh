#!/usr/bin/env bash
# one-bit-off.sh ARGS...: the blocks program ONE_BIT_OFF_PROGRAM run with ARGS, as if its
# arithmetic gave one corner one unit off: in block 1 within ten turns, the last bit of
# the first corner's u result, in that block's digest and in its cases. The harness run
# on it must name that corner as its first difference.
set -euo pipefail
"$ONE_BIT_OFF_PROGRAM" "$@"
file=${*: -1}
case "$1 $2 $3" in
  "digests "*) sed -i -E 's/^(block within 1 .* digest 0x).*/\1000000000000bad1/' "$file" ;;
  "block within 1")
    python3 - "$file" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
i = next(n for n, line in enumerate(lines) if line.startswith("corner "))
fields = lines[i].split()
fields[3] = "%08x" % (int(fields[3], 16) ^ 1)
lines[i] = " ".join(fields)
open(sys.argv[1], "w").write("\n".join(lines))
PY
    ;;
esac
