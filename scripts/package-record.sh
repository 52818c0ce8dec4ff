# shellcheck shell=bash
# shellcheck disable=SC2154  # the names of scripts/system-changes.sh, sourced first
# Sourced by scripts/setup.sh and scripts/clean-machine.sh, after
# scripts/system-changes.sh: the record of the packages that setup.sh added to this
# machine, and apt's plan for taking them back.
#
#   package_state        empty: this machine's dpkg and apt state; a folder: a test's
#                        own (its status and extended_states files), read the same way
#   package_apt ARG...   apt-get on that state
#   package_installed    every installed package, one a line, sorted, named as apt's
#                        plans name it (without the machine's own architecture)
#   package_record_add RECORD BEFORE
#                        adds to RECORD each installed package not named in the file
#                        BEFORE (package_installed's list taken before an install)
#   package_purge_set RECORD
#                        prints the recorded packages that can be purged now: those apt
#                        would take away with the local package as what nothing needs
#                        any more, none essential, less each one that another package
#                        left on the machine needs; says on stderr which it keeps, and
#                        fails, printing nothing, when apt's plan for them would do more
#                        than purge them
#   package_plan_beyond NAMES
#                        reads an apt-get -s plan and prints each of its lines that does
#                        more than remove or purge a package of the file NAMES
#   package_earlier_added
#                        what the local package of an earlier setup added (below)
#   package_earlier_setup LOCALE-GEN
#                        prints the commands that take back what the project's earlier
#                        setup scripts did outside the record, as far as this machine
#                        shows it: project packages marked as installed by hand, and
#                        their lines in LOCALE-GEN (/etc/locale.gen)
# shellcheck disable=SC2034  # package_state is set by a caller
package_state=

# The options that point apt at package_state.
package_apt_options() {
  [ -n "$package_state" ] || return 0
  printf '%s\n' -o "Dir::State::status=$package_state/status" \
    -o "Dir::State::extended_states=$package_state/extended_states" \
    -o "Dir::State::Lists=$package_state/lists" -o "Dir::Cache=$package_state/cache" \
    -o "Dir::Etc::SourceList=$package_state/sources.list" \
    -o "Dir::Etc::SourceParts=$package_state/lists" -o Debug::NoLocking=1
}
package_apt() {
  local -a options
  mapfile -t options < <(package_apt_options)
  apt-get "${options[@]}" "$@"
}
package_apt_cache() {
  local -a options
  mapfile -t options < <(package_apt_options)
  apt-cache "${options[@]}" "$@"
}

package_apt_mark() {
  local -a options
  mapfile -t options < <(package_apt_options)
  apt-mark "${options[@]}" "$@"
}

package_query() { dpkg-query ${package_state:+--admindir="$package_state"} "$@"; }

package_installed() {
  local arch
  arch=$(dpkg --print-architecture)
  # shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
  package_query -W -f='${db:Status-Abbrev} ${binary:Package}\n' |
    awk -v arch=":$arch" '$1 ~ /^.i/ { sub(arch "$", "", $2); print $2 }' | LC_ALL=C sort -u
}

package_record_add() {
  local record=$1 before=$2 added
  added=$(package_installed | LC_ALL=C comm -13 "$before" -)
  [ -n "$added" ] || return 0
  if [ -f "$record" ]; then added+=$'\n'$(cat "$record"); fi
  LC_ALL=C sort -u <<< "$added" > "$record.new" && mv "$record.new" "$record"
}

# The names in an apt-get -s plan's lines of the given kinds (Remv, Purg, Inst, Conf).
package_plan_names() {
  local kinds=$1
  awk -v kinds=" $kinds " 'index(kinds, " " $1 " ") { print $2 }' | LC_ALL=C sort -u
}

package_plan_beyond() {
  awk -v names="$1" '
    BEGIN { while ((getline name < names) > 0) own[name] = 1 }
    ($1 == "Remv" || $1 == "Purg") && ($2 in own) { next }
    $1 ~ /^(Remv|Purg|Inst|Conf)$/ { print }'
}

# The essential packages among the names on stdin.
package_essential() {
  local -a names
  mapfile -t names
  [ "${#names[@]}" -gt 0 ] || return 0
  # One query for all; dpkg-query fails for a name it does not know and still prints the
  # others.
  # shellcheck disable=SC2016  # dpkg-query's fields, not the shell's
  package_query -W -f='${binary:Package} ${Essential}\n' "${names[@]}" 2>/dev/null |
    awk -v arch=":$(dpkg --print-architecture)" '$2 == "yes" { sub(arch "$", "", $1); print $1 }' |
    LC_ALL=C sort -u || true
}

package_purge_set() {
  local record=$1 work plan beyond round
  [ -s "$record" ] || return 0
  local -a set
  work=$(owned_temp) || return 1
  # What apt would take away as needed by nothing once the local package is gone: the
  # plan for purging that package when it is there, apt's autoremove plan when it is not.
  # Either holds every orphan of the machine: only the recorded ones are candidates.
  if package_installed | grep -qxF "$project_deps_package"; then
    plan=$(package_apt -s purge --autoremove "$project_deps_package")
  else
    plan=$(package_apt -s autoremove --purge)
  fi || { owned_remove "$work"; return 1; }
  package_plan_names "Remv Purg" <<< "$plan" | LC_ALL=C comm -12 - "$record" > "$work/candidates"
  package_essential < "$work/candidates" > "$work/essential"
  LC_ALL=C comm -23 "$work/candidates" "$work/essential" > "$work/set"
  LC_ALL=C comm -23 "$record" "$work/set" | LC_ALL=C comm -12 - <(package_installed) > "$work/kept"
  # A candidate that an orphan outside the record needs would take that orphan with it:
  # such a candidate stays, with everything the orphan needs. One round trims it all;
  # the second shows that apt's plan is now the purge of the set alone.
  for round in 1 2; do
    [ -s "$work/set" ] || break
    mapfile -t set < "$work/set"
    plan=$(package_apt -s purge "${set[@]}") || { owned_remove "$work"; return 1; }
    beyond=$(package_plan_beyond "$work/set" <<< "$plan")
    [ -n "$beyond" ] || break
    if [ "$round" = 2 ] || grep -qE '^(Inst|Conf) ' <<< "$beyond"; then
      echo "clean: apt's plan for purging the recorded packages would also do this, so nothing is purged:" >&2
      echo "  ${beyond//$'\n'/$'\n'  }" >&2
      owned_remove "$work"
      return 1
    fi
    package_plan_names "Remv Purg" <<< "$beyond" |
      { mapfile -t set; package_apt_cache depends --recurse --installed --no-recommends --no-suggests \
        --no-conflicts --no-breaks --no-replaces --no-enhances "${set[@]}" 2>/dev/null; } |
        awk -v arch=":$(dpkg --print-architecture)" '/^[^ <]/ { sub(arch "$", ""); print }' |
      LC_ALL=C sort -u > "$work/needed"
    LC_ALL=C comm -12 "$work/set" "$work/needed" >> "$work/kept"
    LC_ALL=C comm -23 "$work/set" "$work/needed" > "$work/set.new" && mv "$work/set.new" "$work/set"
  done
  if [ -s "$work/kept" ]; then
    echo "clean: keeping $(LC_ALL=C sort -u "$work/kept" | paste -sd' ' -): setup.sh added them, but" \
      "something on the machine needs them, they are essential, or they were marked as installed by hand since" >&2
  fi
  cat "$work/set"
  owned_remove "$work"
}

package_earlier_setup() {
  local locale_gen=$1 line pattern=
  local -a manual
  # The earlier scripts appended their locales' lines to /etc/locale.gen, where Debian's
  # own list names each one commented out: both lines there are their mark.
  for line in "${project_earlier_locales[@]}"; do
    grep -qxF "$line" "$locale_gen" 2>/dev/null && grep -qxF "# $line" "$locale_gen" &&
      pattern+="/^${line//./\\.}\$/d; "
  done
  # They installed the packages as a person does, marked as installed by hand, and kept
  # no record; so does a person who installed one for a reason of their own.
  mapfile -t manual < <(package_apt_mark showmanual |
    LC_ALL=C comm -12 - <(printf '%s\n' "${project_packages[@]}" | LC_ALL=C sort -u))
  if [ "${#manual[@]}" -gt 0 ]; then
    echo "note: ${#manual[@]} of the project's packages are marked as installed by hand, and"
    echo "  clean-machine.sh leaves them: ${manual[*]}"
    echo "  If the project's earlier setup installed them (it marked them so), this hands them to"
    echo "  apt's autoremove, which takes them once nothing needs them (it shows its plan and asks):"
    echo "  sudo apt-mark auto ${manual[*]} && sudo apt-get autoremove --purge"
  fi
  if [ -n "$pattern" ]; then
    echo "note: the project's earlier setup enabled locales by lines of its own at the end of"
    echo "  $locale_gen; this takes them out and compiles the locales left:"
    echo "  sudo sed -i '${pattern%; }' $locale_gen && sudo locale-gen"
  fi
}

# package_earlier_added: what the local package of an earlier setup, which carried the
# list of what the machine had before ($project_earlier_before), added and still alone
# needs: the packages it reaches through its dependencies that apt would take away with
# it, less those listed. An orphan it does not reach is not counted.
package_earlier_added() {
  local arch
  arch=$(dpkg --print-architecture)
  package_apt_cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "$project_deps_package" 2>/dev/null |
    awk -v arch=":$arch" '/^[^ <]/ { sub(arch "$", ""); print }' | LC_ALL=C sort -u |
    LC_ALL=C comm -12 - <(package_apt -s purge --autoremove "$project_deps_package" | package_plan_names "Remv Purg") |
    LC_ALL=C comm -23 - <(sed "s/:$arch\$//" "$project_earlier_before" | LC_ALL=C sort -u)
}
