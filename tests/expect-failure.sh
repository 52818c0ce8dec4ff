#!/bin/bash
# expect-failure.sh PATTERN COMMAND...: passes only when COMMAND fails in the expected
# way: a non-zero exit that is not a timeout or a kill (124, 137), with output that
# matches PATTERN (an extended regular expression). Any other failure, such as a
# program that cannot load its DLL, does not count.
pattern=$1
shift
# Through a file, not a pipe: a Wine program starts Wine's own processes, which hold its
# output open until they end, and a pipe's reader would wait for them too (in the
# emulated machine the crashing program of guest.wrong_conventions took 13 s so, against
# 7-8 s through a file).
log=$(mktemp)
"$@" > "$log" 2>&1
status=$?
output=$(cat "$log")
rm -f "$log"
printf '%s\n' "$output"
echo "expect-failure: exit $status"
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "expect-failure: expected a failure of its own, got exit $status"
  exit 1
fi
if ! printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
  echo "expect-failure: it failed, but not with /$pattern/"
  exit 1
fi
