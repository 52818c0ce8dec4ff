#!/bin/bash
# Inside the guest: runs each line of programs.txt in turn, bounded in time, prints a
# verdict per line, and fails when any line failed.
passed=0 failed=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  echo "guest: run: $line"
  if timeout -k 10 800 bash -c "$line" < /dev/null; then
    echo "guest: PASS: $line"
    passed=$((passed + 1))
  else
    echo "guest: FAIL (exit $?): $line"
    failed=$((failed + 1))
  fi
done < programs.txt
echo "guest: $passed of $((passed + failed)) programs passed"
[ "$failed" -eq 0 ]
