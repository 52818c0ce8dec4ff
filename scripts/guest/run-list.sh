#!/bin/bash
# Inside the guest: runs each line of programs.txt in turn, bounded in time, prints a
# verdict per line with the seconds it took, and fails when any line failed.
passed=0 failed=0
uptime_seconds() { cut -d' ' -f1 /proc/uptime; }
echo "guest: up $(uptime_seconds) s when the programs start"
# After a line that failed, whatever Wine it left behind is ended, so that a program
# stopped by its watchdog cannot make the next one fail too.
while IFS= read -r line; do
  [ -n "$line" ] || continue
  echo "guest: run: $line"
  start=$(date +%s%N)
  if timeout -k 10 800 bash -c "$line" < /dev/null; then
    verdict=PASS
    passed=$((passed + 1))
  else
    verdict="FAIL (exit $?)"
    failed=$((failed + 1))
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
  tenths=$((($(date +%s%N) - start) / 100000000))
  echo "guest: $verdict in $((tenths / 10)).$((tenths % 10)) s: $line"
done < programs.txt
echo "guest: $passed of $((passed + failed)) programs passed; up $(uptime_seconds) s"
[ "$failed" -eq 0 ]
