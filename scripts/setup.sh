#!/usr/bin/env bash
# The one step that needs root: installs every package the project needs
# (scripts/system-changes.sh) from Debian's registry, as the dependencies of a small
# local package of the project's own, and records each package the install added, so
# that scripts/clean-machine.sh can take back exactly that. Shows apt's own output, and
# at a terminal apt asks first; never removes a package: a conflict stops it with apt's
# message. Quiet, quick and needing no root when all is installed already, so both
# README commands start with it. Everything after it runs as an ordinary user.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/system-changes.sh"
source "$here/scripts/owned-folder.sh"
source "$here/scripts/package-record.sh"

installed() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'; }
# Current when every package is installed and the local package depends on each (it may
# depend on more: a checkout of another branch installed it).
missing=() undeclared=()
if installed "$project_deps_package"; then
  declared=$(dpkg-query -W -f='${Depends}' "$project_deps_package" | tr -d ' ' | tr ',' '\n')
else
  declared=
fi
for p in "${project_packages[@]}"; do
  installed "$p" || missing+=("$p")
  grep -qxF "$p" <<< "$declared" || undeclared+=("$p")
done
# The local package of an earlier setup carries the list of what the machine had
# before: it is replaced by one without it, and what it added goes into the record.
earlier=0
[ -f "$project_earlier_before" ] && earlier=1
[ ${#missing[@]} -eq 0 ] && [ ${#undeclared[@]} -eq 0 ] && [ "$earlier" = 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: packages missing: ${missing[*]}" >&2
  elif [ ${#undeclared[@]} -gt 0 ]; then
    echo "setup: $project_deps_package is to depend on ${undeclared[*]} too" >&2
  else
    echo "setup: $project_deps_package is to leave its list of what the machine had before" \
      "to a record in $project_record_dir" >&2
  fi
  echo "setup: as root, run once:  sudo bash scripts/setup.sh   (in $here)" >&2
  exit 1
fi

[ -f "$project_record" ] || package_earlier_setup /etc/locale.gen
echo "setup: installing $project_deps_package, which depends on the project's ${#project_packages[@]} packages;" \
  "missing now: ${missing[*]:-none}"
work=$(owned_temp)
trap 'owned_remove "$work"' EXIT
package=$work/$project_deps_package
mkdir -p "$package/DEBIAN"
# Never a lower version than the one installed, which apt would refuse as a downgrade.
version=1
if installed "$project_deps_package"; then
  current=$(dpkg-query -W -f='${Version}' "$project_deps_package")
  version=$((${current%%[!0-9]*} + 1))
  dpkg --compare-versions "$version" gt "$current" ||
    { echo "setup: $project_deps_package $current has a version this cannot follow" >&2; exit 1; }
fi
depends=$(printf '%s, ' "${project_packages[@]}")
cat > "$package/DEBIAN/control" <<CONTROL
Package: $project_deps_package
Version: $version
Architecture: all
Section: devel
Priority: optional
Maintainer: the Tilvane authors <tilvane@localhost>
Depends: ${depends%, }
Description: what the Tilvane project's build and tests need
 Installed by the project's scripts/setup.sh, which records in $project_record
 what each install added; its scripts/clean-machine.sh --system purges that.
CONTROL
dpkg-deb --root-owner-group --build "$package" "$work/$project_deps_package.deb" >/dev/null
chmod 755 "$work"  # apt's download user reads the package

owned_make "$project_record_dir"
package_installed > "$work/before"
if [ "$earlier" = 1 ] && [ ! -f "$project_record" ]; then
  { echo "$project_deps_package"; package_earlier_added; } > "$work/earlier"
  LC_ALL=C sort -u "$work/earlier" > "$project_record"
  echo "setup: recorded the $(wc -l < "$project_record") packages that the earlier $project_deps_package added"
fi

export DEBIAN_FRONTEND=noninteractive
# A person at a terminal sees apt's plan and answers it (it may upgrade a package, which
# clean-machine.sh cannot take back); a run without one (CI) takes it as it is.
yes=()
[ -t 0 ] || yes=(-y)
# Another install may hold the package lock for a while: wait for it.
apt-get -o DPkg::Lock::Timeout=600 update -qq
status=0
apt-get -o DPkg::Lock::Timeout=600 install "${yes[@]}" --no-remove --no-install-recommends \
  "$work/$project_deps_package.deb" || status=$?
# Also after a failed install: what it did add is recorded all the same.
package_record_add "$project_record" "$work/before"
exit "$status"
