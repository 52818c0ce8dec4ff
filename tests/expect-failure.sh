#!/bin/bash
# expect-failure.sh PATTERN COMMAND...: passes only when COMMAND fails in the expected
# way: a non-zero exit that is not a timeout or a kill (124, 137), with output that
# matches PATTERN (an extended regular expression). Any other failure, such as a
# program that cannot load its DLL, does not count.
pattern=$1
shift
output=$("$@" 2>&1)
status=$?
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
