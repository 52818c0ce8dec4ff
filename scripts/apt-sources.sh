#!/usr/bin/env bash
# apt-sources.sh SUITE: prints "URI SUITE" for each of this machine's apt entries of
# SUITE and its -updates and -security suites, so that a root made here (the guest's,
# a fresh machine's) fetches from the mirror this machine already uses. The first line
# is SUITE itself, for debootstrap.
set -euo pipefail
suite=$1
all_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } print $i, $(i + 1) }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      { t = u = s = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/) t = $i; else if ($i ~ /^URIs:/) u = $i; else if ($i ~ /^Suites:/) s = $i
        }
        if (t !~ /[ \t]deb([ \t]|$)/) next
        sub(/^URIs:[ \t]*/, "", u); sub(/^Suites:[ \t]*/, "", s)
        nu = split(u, us, /[ \t]+/); ns = split(s, ss, /[ \t]+/)
        for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) print us[a], ss[b] }' "$f"
  done
}
sources=$(all_sources | awk -v s="$suite" '$2 == s || $2 == s "-updates" || $2 == s "-security"' | sort -u)
if ! echo "$sources" | awk -v s="$suite" '$2 == s { found = 1 } END { exit !found }'; then
  echo "no '$suite' entry in this machine's apt sources" >&2
  exit 1
fi
first=$(echo "$sources" | awk -v s="$suite" '$2 == s { print; exit }')
echo "$first"
echo "$sources" | grep -vxF "$first" || true
