# build-folder-owner.sh - sourced by the scripts that build: refuse, with the command that fixes
# it, a build folder that belongs to someone else.
#
# The usual cause: a script once run as root (or with sudo) left build/ to root, and the next run
# as oneself cannot write there (CMake would stop with "Cannot open file for write").
# require_own_build_folder SCRIPT-NAME checks build/ in the current folder (the project's root).
require_own_build_folder() {
  local script="$1" me foreign
  me="$(id -u)"
  # Root can write anywhere; for anyone else, one entry of another owner is enough to fail.
  [[ "$me" -eq 0 || ! -e build ]] && return 0
  foreign="$(find build ! -user "$me" -print -quit 2>/dev/null || true)"
  [[ -z "$foreign" ]] && return 0
  echo "$script: the build folder is not all yours: $foreign belongs to" \
    "$(stat -c %U "$foreign"), and this build cannot write there" >&2
  echo "$script: fix it with:   sudo chown -R $(id -un): $PWD/build" >&2
  echo "$script: (or remove it: sudo rm -rf $PWD/build), then run this command again" >&2
  return 1
}
