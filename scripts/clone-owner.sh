# shellcheck shell=bash
# Sourced: clone_owner_check DIR COMMAND refuses, saying why and what to run instead,
# when this account does not own the clone's top folder DIR. The build writes into the
# clone and the account's caches: run by another account (root in a person's clone,
# say) it leaves files there that the owner cannot change or delete. Root in a clone
# that root owns, as CI runs, goes on. COMMAND is the script to name, such as
# scripts/test.sh.
clone_owner_check() {
  local dir=$1 command=$2 owner
  owner=$(stat -c %U "$dir") || return 1
  [ "$(stat -c %u "$dir")" = "$(id -u)" ] && return 0
  echo "$command: this clone ($dir) is $owner's, and this runs as $(id -un);" \
    "what it writes would be $(id -un)'s in $owner's clone" >&2
  if [ "$(id -u)" -eq 0 ]; then
    echo "  run it as $owner:  sudo -u $owner bash $command" >&2
    echo "  root runs only the packages' step:  sudo bash scripts/setup.sh" >&2
  else
    echo "  run it as $owner, or in a clone of your own" >&2
  fi
  return 1
}
