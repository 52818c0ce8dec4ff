#!/usr/bin/env bash
# package-zip.sh PROFILE DLL OUT.zip: the zip for users of one profile: the DLL, the
# profile's short text (res/PROFILE/user-readme.txt) as README.txt, and the licence
# (LICENSE) as LICENSE.txt.
#
# Every clone of one commit gives the same bytes, built at any time: the files carry
# the commit's time (SOURCE_DATE_EPOCH when the caller sets one), mode 644 whatever the
# umask, and go in in a fixed order; zip stores no Unix extras (-X: no uid, gid or Unix
# times), and the one time it keeps, the DOS time, is local time: it is taken in UTC.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/owned-folder.sh"
[ $# -eq 3 ] || { echo "usage: package-zip.sh PROFILE DLL OUT.zip" >&2; exit 2; }
profile=$1 dll=$2 out=$3
text=$here/res/$profile/user-readme.txt
[ -f "$text" ] || { echo "package-zip: no profile $profile ($text is missing)" >&2; exit 2; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
out=$(realpath -m "$out")

# The folder goes whether the packing succeeds or not, and so does a half-written zip.
package=$(owned_temp)
trap 'owned_remove "$package"; rm -f "$out.partial"' EXIT
install -m 644 "$dll" "$package/Tilvane.dll"
install -m 644 "$text" "$package/README.txt"
install -m 644 "$here/LICENSE" "$package/LICENSE.txt"
touch -d "@$epoch" "$package/Tilvane.dll" "$package/README.txt" "$package/LICENSE.txt"
rm -f "$out.partial"
(cd "$package" && TZ=UTC0 zip -q -X "$out.partial" Tilvane.dll README.txt LICENSE.txt)
mv "$out.partial" "$out"
