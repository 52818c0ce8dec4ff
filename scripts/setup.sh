#!/usr/bin/env bash
# The one step that needs root: installs every package the project needs
# (scripts/system-changes.sh) from Debian's registry, as the dependencies of a small
# local package of the project's own, so that scripts/clean-machine.sh can take back
# exactly what this installed. Shows apt's own output and never removes a package: a
# conflict stops it with apt's message. Quiet, quick and needing no root when all is
# installed already, so both README commands start with it. Everything after it runs as
# an ordinary user.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/system-changes.sh"
source "$here/scripts/owned-folder.sh"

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
[ ${#missing[@]} -eq 0 ] && [ ${#undeclared[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: packages missing: ${missing[*]}" >&2
  else
    echo "setup: $project_deps_package is to depend on ${undeclared[*]} too" >&2
  fi
  echo "setup: as root, run once:  sudo bash scripts/setup.sh   (in $here)" >&2
  exit 1
fi

echo "setup: installing $project_deps_package, which depends on the project's ${#project_packages[@]} packages;" \
  "missing now: ${missing[*]:-none}"
work=$(owned_temp)
trap 'owned_remove "$work"' EXIT
package=$work/$project_deps_package
mkdir -p "$package/DEBIAN" "$package/$(dirname "$project_deps_before")"
# What the machine had before the first install: kept on a later one, which only
# changes the list of dependencies.
if [ -f "$project_deps_before" ]; then
  cp "$project_deps_before" "$package/$project_deps_before"
else
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ { print $2 }' |
    sort > "$package/$project_deps_before"
fi
depends=$(printf '%s, ' "${project_packages[@]}")
cat > "$package/DEBIAN/control" <<CONTROL
Package: $project_deps_package
Version: 1.$(date +%s)
Architecture: all
Section: devel
Priority: optional
Maintainer: the Tilvane authors <tilvane@localhost>
Depends: ${depends%, }
Description: what the Tilvane project's build and tests need
 Installed by the project's scripts/setup.sh; its scripts/clean-machine.sh --system
 removes it and what only it needed, except what the machine had before.
CONTROL
dpkg-deb --root-owner-group --build "$package" "$work/$project_deps_package.deb" >/dev/null
chmod 755 "$work"  # apt's download user reads the package

export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while: wait for it.
apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y --no-remove --no-install-recommends "$work/$project_deps_package.deb"
