#!/usr/bin/env bash
# Saves by an ordinary user in a lab's shared folder, under Wine: the stand-in host and the built
# DLL run as the user "nobody" in a folder where everybody may make files but only a file's owner
# may delete it (the sticky bit: what a Windows folder gives with "create files" but not "delete").
#   - a colleague's file: refused at once with its own line, its bytes kept, nothing left behind;
#   - the user's own owner-only file: saved, and still closed to others.
# Needs root (to act as another user and to give a file to a colleague); skipped otherwise.
#   usage: shared_folder_save_test.sh <Nerolt.exe> <PelmoraPlugin.dll> <wine> <work folder>
set -euo pipefail

host=$1 library=$2 wine=$3 work=$4
skipped=77 # ctest's SKIP_RETURN_CODE for this test
saver=65534 # nobody
colleague=4242 # an owner with no account: the file is simply not the saver's

if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "skipped: acting as another user needs root and setpriv (util-linux)"
  exit $skipped
fi

# The saver's own Wine, made once and kept (a new one takes 10-30 s): Wine runs only in a
# folder of the user who runs it.
prefix=$work/wine-prefix-of-nobody
lab=$work/lab
rm -rf "$lab"
mkdir -p "$work" "$prefix" "$lab"
chmod 755 "$work"
chmod 1777 "$lab"
[[ $(stat -c %u "$prefix") == "$saver" ]] || { rm -rf "$prefix"; mkdir "$prefix"; chown "$saver:$saver" "$prefix"; }

as_saver() {
  setpriv --reuid=$saver --regid=$saver --clear-groups \
    env HOME="$prefix" WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
if [[ ! -d $prefix/drive_c ]]; then
  as_saver "$wine" wineboot -i >/dev/null 2>&1 || true
fi

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Runs one save as the saver; sets $log.
save_as_saver() {
  local target="Z:${1//\//\\}"
  log=$(cd "$lab" && as_saver "$wine" "$host" "Z:${library//\//\\}" --roi-box 1,2,3 \
          --roi-box 4,5,6 --save-as "$target" 2>&1) || true
}

# A colleague's file, readable by all: what a shared folder is for.
printf 'a colleague'"'"'s merge\r\n' > "$lab/colleague.roi"
chown $colleague:$colleague "$lab/colleague.roi"
chmod 644 "$lab/colleague.roi"
colleague_bytes=$(od -An -c "$lab/colleague.roi")
start=$(date +%s%N)
save_as_saver "$lab/colleague.roi"
took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "a colleague's file: answered after $took_ms ms (the host's start included)"
grep -qF "You may not replace that file: your account may not delete it" <<<"$log" ||
  fail "no refusal line for a colleague's file:"$'\n'"$log"
[[ $(od -An -c "$lab/colleague.roi") == "$colleague_bytes" ]] || fail "the colleague's file changed"

# The saver's own file, for the owner alone.
as_saver sh -c "printf 'my merge\r\n' > '$lab/own.roi' && chmod 600 '$lab/own.roi'"
save_as_saver "$lab/own.roi"
grep -qF "File saved:" <<<"$log" || fail "the saver's own file was not saved:"$'\n'"$log"
grep -q "^FileVersion:" "$lab/own.roi" || fail "the saver's own file does not hold the merge"
mode=$(stat -c %a "$lab/own.roi")
echo "the saver's own file, 600 before the save: $mode after it"
(( (8#$mode & 8#007) == 0 )) || fail "the saver's own file is open to others now: $mode"
[[ $(stat -c %u "$lab/own.roi") == "$saver" ]] || fail "the saver's own file changed its owner"

names=$(cd "$lab" && ls -A | tr '\n' ' ')
[[ $names == "colleague.roi own.roi " ]] || fail "files left in the folder: $names"
rm -rf "$lab"
[[ $failures -eq 0 ]] && echo "shared folder: every check passed"
exit $(( failures > 0 ))
