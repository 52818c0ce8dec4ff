#!/bin/bash
# Inside the guest: runs the parts that parts.txt names (run-boot.sh), each in its own
# folder: every line of its programs.txt in turn, bounded in time, with a verdict per
# line and the seconds it took. Leaves what the part printed in its output.log and its
# exit code (non-zero when any line failed) in its result.
uptime_seconds() { cut -d' ' -f1 /proc/uptime; }
echo "guest: up $(uptime_seconds) s when the programs start"
# Each part starts with no Wine server, as in a boot of its own: on a server that
# another part's programs had used, every dialog of a part was once seen to return
# before its first step. A part whose folder holds one-session keeps one server, with
# Wine's own processes, for all its programs (wineserver -p): each start after the first
# then takes a second instead of six. Only parts that open no window do: kept so, a
# program expected to crash was seen to hang, and programs that drive dialogs ran half
# as long again.

run_part() {
  local passed=0 failed=0 line start verdict tenths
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
      [ ! -f one-session ] || wineserver -p
    fi
    tenths=$((($(date +%s%N) - start) / 100000000))
    echo "guest: $verdict in $((tenths / 10)).$((tenths % 10)) s: $line"
  done < programs.txt
  echo "guest: $passed of $((passed + failed)) programs passed"
  [ "$failed" -eq 0 ]
}

# Into a file, then onto the console: the Wine services started by a part's first
# program live on and hold its output open.
while IFS= read -r part; do
  echo "guest: part $part"
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ ! -f "$part/one-session" ] || wineserver -p
  (cd "$part" && run_part) > "$part/output.log" 2>&1 < /dev/null
  echo $? > "$part/result"
  cat "$part/output.log"
done < parts.txt
echo "guest: every part ran; up $(uptime_seconds) s"
