#!/bin/bash
# expect-failure.sh PATTERN COMMAND...: passes only when COMMAND fails in the expected
# way: a non-zero exit that is not a timeout or a kill (124, 137), with output that
# matches PATTERN (an extended regular expression). Any other failure, such as a
# program that cannot load its DLL, does not count.
pattern=$1
shift
# Through a file, not a pipe: a Wine program starts Wine's own processes, which hold its
# output open until they end, and a pipe's reader would wait for them too. The file is
# removed as soon as it is open, so that nothing of it is left whatever ends this script
# (it also runs alone, in the guest).
log=$(mktemp) || exit 1
# shellcheck disable=SC2094  # written through 3, read back through 4 once written
exec 3> "$log" 4< "$log"
rm -f "$log"
"$@" >&3 2>&3 4<&-
status=$?
exec 3>&-
output=$(cat <&4)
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
