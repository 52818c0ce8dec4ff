#!/usr/bin/env bash
# The record of what scripts/setup.sh added and apt's plan for taking it back, on dpkg
# states of the test's own (apt and dpkg-query pointed at them): what is purged is
# recorded, needed by nothing left and not essential, whether or not the local package
# is still there; a plan that does more than purge the recorded packages is caught; the
# earlier setups' leftovers are named with commands that take them back. No package of
# this machine is read or changed.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/owned-folder.sh"
source "$here/scripts/system-changes.sh"
source "$here/scripts/package-record.sh"
scratch=$(owned_temp)
trap 'owned_remove "$scratch"' EXIT
failed=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1: got '$3', expected '$2'"
    failed=1
  fi
}

# state NAME LINE...: a dpkg state in $scratch/NAME, made current (package_state); each
# LINE is "PACKAGE auto|manual|essential [DEPENDS]", DEPENDS as in a control file.
state() {
  local dir=$scratch/$1 name mark depends
  shift
  mkdir -p "$dir/lists" "$dir/cache"
  : > "$dir/status"
  : > "$dir/extended_states"
  : > "$dir/sources.list"
  for line in "$@"; do
    read -r name mark depends <<< "$line"
    printf 'Package: %s\nStatus: install ok installed\nArchitecture: all\nVersion: 1\n%s\n%s\n' "$name" \
      'Maintainer: none' 'Description: a fixture' >> "$dir/status"
    [ "$mark" = essential ] && echo "Essential: yes" >> "$dir/status"
    [ -n "$depends" ] && echo "Depends: $depends" >> "$dir/status"
    echo >> "$dir/status"
    [ "$mark" = manual ] || printf 'Package: %s\nArchitecture: all\nAuto-Installed: 1\n\n' "$name" >> "$dir/extended_states"
  done
  package_state=$dir
}
words() { paste -sd' ' -; }

# A machine after setup: the local package pulled in tool-a (with lib-shared), tool-b
# and core-tool. Since then the person installed person-app, which needs tool-b, and an
# orphan stays behind that needs lib-shared and was never the project's; old-lib is an
# orphan the machine had before. The record also names a package purged since, and an
# essential one.
machine=(
  "$project_deps_package manual tool-a, tool-b, core-tool"
  "tool-a auto lib-shared" "tool-b auto" "lib-shared auto" "core-tool essential"
  "person-app manual tool-b" "later-orphan auto lib-shared" "old-lib auto" "had-before manual"
)
printf '%s\n' "$project_deps_package" core-tool gone-since lib-shared tool-a tool-b | LC_ALL=C sort > "$scratch/record"
# Each case: the local package there or removed (apt takes it away with any one
# dependency), and what may be purged.
while IFS='|' read -r case gone expected; do
  mapfile -t current < <(printf '%s\n' "${machine[@]}" | grep -vxF "${gone:-none}")
  state "$case" "${current[@]}"
  check "purge set, $case" "$expected" "$(package_purge_set "$scratch/record" 2>"$scratch/kept" | words)"
done <<CASES
with-package||$project_deps_package tool-a
package-removed|$project_deps_package manual tool-a, tool-b, core-tool|tool-a
CASES
check "what is kept is said" "clean: keeping core-tool lib-shared tool-b" "$(grep "^clean:" "$scratch/kept" | cut -d: -f1-2)"
check "no record, nothing to purge" "" "$(package_purge_set "$scratch/none" 2>&1)"

# Lines of apt's plans for purging a.pkg and b.pkg: which of them do more than that.
printf '%s\n' a.pkg b.pkg > "$scratch/names"
while IFS='|' read -r plan expected; do
  check "plan beyond the names: $plan" "$expected" "$(printf '%b\n' "$plan" | package_plan_beyond "$scratch/names" | words)"
done <<'CASES'
Purg a.pkg [1]\nPurg b.pkg [2]\nThe following packages will be REMOVED:|
Remv a.pkg [1]\nRemv other [3]|Remv other [3]
Purg a.pkg [1]\nPurg other [3]|Purg other [3]
Purg a.pkg [1]\nInst subst (1 Debian:12)|Inst subst (1 Debian:12)
Purg a.pkg [1]\nInst libc6 [2.36-9] (2.36-9+deb12u1 Debian:12)\nConf libc6 (2.36-9+deb12u1 Debian:12)|Inst libc6 [2.36-9] (2.36-9+deb12u1 Debian:12) Conf libc6 (2.36-9+deb12u1 Debian:12)
CASES

# An install's additions recorded: only what was not there before, kept with what the
# record named already.
state added "had-before manual" "tool-a auto" "tool-b auto"
printf '%s\n' had-before > "$scratch/before"
echo earlier-one > "$scratch/added-record"
package_record_add "$scratch/added-record" "$scratch/before"
check "record after an install" "earlier-one tool-a tool-b" "$(words < "$scratch/added-record")"

# The local package of an earlier setup, with its list of what the machine had before:
# what it added is what it reaches that apt would take with it, less the list; an
# orphan it does not reach is not counted, nor anything it reaches that another needs.
state earlier "$project_deps_package manual tool-a, tool-b, listed" "tool-a auto lib-shared" \
  "lib-shared auto" "tool-b auto" "person-app manual tool-b" "listed auto" "old-orphan auto"
printf '%s\n' listed had-before > "$scratch/installed-before"
check "what an earlier local package added" "lib-shared $project_deps_package tool-a" \
  "$(project_earlier_before=$scratch/installed-before package_earlier_added | words)"

# The earlier setups' leftovers: project packages marked as installed by hand, and the
# locale lines appended below Debian's commented list. The printed sed line, run on a
# copy, gives back Debian's list; a line enabled in place (by the locales package's own
# configuration) is not the earlier setup's.
state leftovers "cmake manual" "zip auto" "unrelated manual"
printf '# de_DE.UTF-8 UTF-8\n# en_US.UTF-8 UTF-8\n# ja_JP.UTF-8 UTF-8\n' > "$scratch/locale.gen.debian"
{ cat "$scratch/locale.gen.debian"; printf 'ja_JP.UTF-8 UTF-8\nde_DE.UTF-8 UTF-8\n'; } > "$scratch/locale.gen"
package_earlier_setup "$scratch/locale.gen" > "$scratch/notice"
check "manual project packages named" "sudo apt-mark auto cmake && sudo apt-get autoremove --purge" \
  "$(grep -o 'sudo apt-mark.*' "$scratch/notice")"
sed_line=$(grep -o "sudo sed .* && sudo locale-gen" "$scratch/notice" | sed 's/^sudo //; s/ && sudo locale-gen$//')
eval "$sed_line"
check "the printed sed line takes the appended lines out" "$(cat "$scratch/locale.gen.debian")" "$(cat "$scratch/locale.gen")"
sed 's/^# ja_JP/ja_JP/' "$scratch/locale.gen.debian" > "$scratch/locale.gen"
state clean-machine "unrelated manual"
check "nothing to say on a machine without leftovers" "" "$(package_earlier_setup "$scratch/locale.gen")"

# This machine's own plan, where setup.sh recorded what it added: the purge set holds
# only recorded packages, and no essential one.
package_state=
if [ -f "$project_record" ]; then
  package_purge_set "$project_record" 2>/dev/null > "$scratch/set"
  check "this machine's purge set is within the record" "" "$(LC_ALL=C comm -23 "$scratch/set" "$project_record" | words)"
  check "this machine's purge set holds no essential package" "" "$(package_essential < "$scratch/set" | words)"
else
  echo "ok: no record on this machine, so no plan of its own to check"
fi

[ "$failed" -eq 0 ] && echo "package-record: only what setup added and nothing needs is purged"
exit "$failed"
