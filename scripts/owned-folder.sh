# shellcheck shell=bash
# Sourced by every script that deletes folders as root. Such a script deletes only a
# folder that it made itself and marked as its own, with nothing mounted at or under
# it, and takes no existing folder for its own unless it bears that mark: a folder typed
# wrongly (/, a home folder, a folder of the user's, empty or not) or a bind mount left
# inside cannot take anything else with it.
#
# Every path is first made canonical: ".", "..", repeated and trailing slashes, and each
# symbolic link on the way, the last one included, are resolved. A path through a link
# therefore names the folder the link points to: that folder must be marked, and it is
# the one made or deleted; the link itself is left as it is.
#
#   owned_check DIR    prints DIR's canonical path when DIR does not exist or is a
#                      marked folder; refuses anything else, and /
#   owned_make DIR     makes DIR (and the folders above it) and marks it as ours; takes
#                      a marked DIR as it is; refuses any other existing DIR
#   owned_claim DIR    as owned_make, and marks an existing empty DIR too
#   owned_temp         makes and marks a new temporary folder, prints its path
#   owned_remove DIR   deletes a marked DIR whole; refuses an unmarked one, /, and any
#                      folder with a mount point at or under it
#   owned_mounts_under DIR   prints each mount point at or under DIR, deepest first
#   owned_lock FILE    holds an exclusive lock on FILE until the script ends (waits for
#                      another run that holds it)
# Each returns non-zero, saying why on stderr, when it refuses.

owned_marker=.tilvane-owned
owned_marker_text="made by a Tilvane script, which deletes it whole when it has to"

owned_refuse() {
  echo "owned-folder: $*" >&2
  return 1
}

# owned_canonical PATH: PATH made canonical as above; refuses an empty path and /.
owned_canonical() {
  local path
  [ -n "$1" ] || { owned_refuse "an empty path"; return 1; }
  path=$(realpath -m -- "$1") || { owned_refuse "cannot resolve '$1'"; return 1; }
  [ "$path" != / ] || { owned_refuse "'$1' is the root folder /"; return 1; }
  printf '%s\n' "$path"
}

owned_is_marked() {
  [ -f "$1/$owned_marker" ] && [ ! -L "$1/$owned_marker" ] &&
    [ "$(cat "$1/$owned_marker")" = "$owned_marker_text" ]
}

# The mount table names each mount point canonically, with space, tab, newline and
# backslash written as octal escapes (\040, \011, \012, \134): a bind mount of the same
# file system is one of its lines like any other.
owned_mounts_under() {
  local dir point
  dir=$(owned_canonical "$1") || return 1
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "$point")
    if [ "$point" = "$dir" ] || [[ $point == "$dir"/* ]]; then
      printf '%s\n' "$point"
    fi
  done < /proc/self/mountinfo | sort -r
}

owned_check() {
  local dir
  dir=$(owned_canonical "$1") || return 1
  if [ -e "$dir" ] && { [ ! -d "$dir" ] || ! owned_is_marked "$dir"; }; then
    owned_refuse "$dir is not a folder this project made (no $owned_marker in it); not using it"
    return 1
  fi
  printf '%s\n' "$dir"
}

owned_make() {
  local dir
  dir=$(owned_check "$1") || return 1
  [ -d "$dir" ] && return 0
  # mkdir without -p for the folder itself: one that appeared since the check is refused.
  mkdir -p -- "$(dirname -- "$dir")" && mkdir -- "$dir" &&
    printf '%s\n' "$owned_marker_text" > "$dir/$owned_marker"
}

owned_claim() {
  local dir
  dir=$(owned_canonical "$1") || return 1
  if [ -d "$dir" ] && [ -z "$(ls -A -- "$dir")" ]; then
    printf '%s\n' "$owned_marker_text" > "$dir/$owned_marker"
  else
    owned_make "$dir"
  fi
}

owned_temp() {
  local dir
  dir=$(mktemp -d) && dir=$(owned_canonical "$dir") &&
    printf '%s\n' "$owned_marker_text" > "$dir/$owned_marker" && printf '%s\n' "$dir"
}

owned_remove() {
  local dir mounts
  dir=$(owned_check "$1") || return 1
  [ -e "$dir" ] || return 0
  mounts=$(owned_mounts_under "$dir") || return 1
  if [ -n "$mounts" ]; then
    owned_refuse "$dir has mount points at or under it; not deleting it:" "$mounts"
    return 1
  fi
  rm -rf --one-file-system -- "$dir"
}

owned_lock() {
  local fd
  exec {fd}>>"$1" || return 1
  if ! flock -n "$fd"; then
    echo "owned-folder: another run holds $1; waiting for it" >&2
    flock "$fd"
  fi
}
