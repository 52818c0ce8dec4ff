#!/bin/bash
# Inside the guest: runs a command that must fail by itself, by crashing or by a test
# reporting a wrong result, and not by hanging: a watchdog or timeout (124, 137) fails.
"$@"
status=$?
echo "expect-failure: exit $status"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] && [ "$status" -ne 137 ]
