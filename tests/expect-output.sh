#!/bin/bash
# expect-output.sh PATTERN... -- COMMAND...: passes only when COMMAND exits 0 and every
# PATTERN (an extended regular expression) matches a line of its output.
patterns=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  patterns+=("$1")
  shift
done
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "expect-output: exit $status"
  exit 1
fi
for pattern in "${patterns[@]}"; do
  if ! printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
    echo "expect-output: no line matches /$pattern/"
    exit 1
  fi
done
