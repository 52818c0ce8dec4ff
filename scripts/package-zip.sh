#!/usr/bin/env bash
# package-zip.sh PROFILE DLL OUT.zip: the zip for users of one profile, the DLL and the
# profile's short text (res/PROFILE/user-readme.txt) as README.txt.
#
# Every clone of one commit gives the same bytes, built at any time: both files carry
# the commit's time (SOURCE_DATE_EPOCH when the caller sets one), mode 644 whatever the
# umask, and go in in a fixed order; zip stores no Unix extras (-X: no uid, gid or Unix
# times), and the one time it keeps, the DOS time, is local time: it is taken in UTC.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: package-zip.sh PROFILE DLL OUT.zip" >&2; exit 2; }
profile=$1 dll=$2 out=$3
text=$here/res/$profile/user-readme.txt
[ -f "$text" ] || { echo "package-zip: no profile $profile ($text is missing)" >&2; exit 2; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}

package=$(mktemp -d "${TMPDIR:-/tmp}/tilvane-zip.XXXXXX")
install -m 644 "$dll" "$package/Tilvane.dll"
install -m 644 "$text" "$package/README.txt"
touch -d "@$epoch" "$package/Tilvane.dll" "$package/README.txt"
out=$(realpath -m "$out")
rm -f "$out.partial"
(cd "$package" && TZ=UTC0 zip -q -X "$out.partial" Tilvane.dll README.txt)
mv "$out.partial" "$out"
# Only what this script put there, then the folder it made.
rm -f "$package/Tilvane.dll" "$package/README.txt"
rmdir "$package"
