#!/usr/bin/env bash
# The stand-in host's save dialog on a terminal (no --save-as, no --cancel): a typed name is the
# answer, and an answer of blanks is a cancel, not a file named "   ". `script` gives the host a
# terminal to ask on.
#   terminal_prompt_test.sh NEROLT PLUGIN
set -uo pipefail
host="$1"
plugin="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# answer TYPED [PAUSE]: the host's messages when TYPED is typed at the prompt, PAUSE seconds late.
answer() {
  { sleep "${2:-0}"; printf '%s\n' "$1"; } | script -qec "'$host' '$plugin' --roi-box 1,1,1 \
    --roi-box 2,2,2 --target-folder '$work' --hook-timeout 1" /dev/null 2>&1
}

output="$(answer "typed.roi")"
if [[ "$output" != *"answered \"$work/typed.roi\""* || ! -f "$work/typed.roi" ]]; then
  echo "FAILED: a typed name is not the answer:"
  echo "$output"
  failures=1
fi
rm -f "$work/typed.roi"

output="$(answer "late.roi" 2)"
if [[ "$output" != *"answered \"$work/late.roi\""* || "$output" == *"has not returned"* ]]; then
  echo "FAILED: an answer that took the user longer than --hook-timeout was not waited for:"
  echo "$output"
  failures=1
fi
rm -f "$work/late.roi"

output="$(answer "   ")"
if [[ "$output" != *"Nerolt:   cancelled"* || -n "$(ls -A "$work")" ]]; then
  echo "FAILED: an answer of blanks did not cancel the dialog:"
  echo "$output"
  ls -A "$work"
  failures=1
fi
exit "$failures"
