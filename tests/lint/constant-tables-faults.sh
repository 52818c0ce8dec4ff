#!/usr/bin/env bash
# constant-tables-faults.sh GENERATOR ROOT: the constant check shown failing. On a copy
# of ROOT's src/, each fault below changes one digit of one constant; the check must
# then fail, naming that constant, and pass on the copy as it was.
set -uo pipefail
generator=$1 root=$2
source "$root/scripts/owned-folder.sh"
copy=$(owned_temp) || exit 1
trap 'owned_remove "$copy"' EXIT
cp -r "$root/src" "$copy/src"

check() { python3 "$root/scripts/lint/check-constant-tables.py" "$generator" "$copy" 2>&1; }

# file | text as it stands | the same with one digit changed | the constant the check names
faults=(
  "src/uv/ja-240/rotation/extended_sine.cpp|double weight = 0x1p-192;|double weight = 0x1p-191;|weight"
  "src/uv/ja-240/rotation/extended_sine.cpp|kFractionWords = 6,|kFractionWords = 5,|kFractionWords"
  "src/uv/ja-240/uv_rounding.cpp|0xFFFFFFC000000000ull|0xFFFFFF8000000000ull|high"
  "src/uv/ja-240/uv_rounding.cpp|0x0000003FFFFFF800ull|0x0000003FFFFFFC00ull|middle"
  "src/uv/ja-240/uv_rounding.cpp|0x00000000000007FFull|0x00000000000003FFull|low"
  "src/uv/ja-240/uv_rounding.cpp|- 16383 - 63;|- 16383 - 64;|unit"
  "src/uv/ja-240/rotation/extended_sine.cpp|(bits >> 52) - 1075;|(bits >> 52) - 1074;|e"
  "src/uv/ja-240/rotation/extended_sine.cpp|-0x1.c154f8ddc6cp-73|-0x1.c154f8ddc6dp-73|kInverseFactorial"
)

failed=0
if ! output=$(check); then
  printf '%s\n' "$output"
  echo "FAIL: the check fails on the unchanged copy of src/"
  failed=1
fi
for fault in "${faults[@]}"; do
  IFS='|' read -r file from to name <<< "$fault"
  original=$(cat "$root/$file")
  changed=${original/"$from"/"$to"}
  if [ "$changed" = "$original" ]; then
    echo "FAIL: '$from' is no longer in $file: this fault needs its text brought up to date"
    failed=1
    continue
  fi
  printf '%s\n' "$changed" > "$copy/$file"
  output=$(check)
  status=$?
  cp "$root/$file" "$copy/$file"
  if [ "$status" -eq 0 ]; then
    echo "FAIL: $from -> $to in $file: the check passed"
    failed=1
  elif ! grep -qF -- "\`$name\` differs from its generator" <<< "$output"; then
    printf '%s\n' "$output"
    echo "FAIL: $from -> $to in $file: the check failed without naming \`$name\`"
    failed=1
  else
    echo "ok: $from -> $to in $file: $(grep -F "first difference" <<< "$output" | sed 's/^ *//')"
  fi
done
exit "$failed"
