#!/usr/bin/env bash
# scripts/merge-examples.sh names only a file that its own run saved, and the user's answer to
# the save dialog wins over the script's. Run by ctest in the Linux build (the script builds that
# one): first as the README says, which saves build/example-output/merged.roi; then in ways where
# that file of the first run must not be passed off as this run's.
set -uo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect WHAT STATUS(0|fail) PATTERN -- ARGUMENTS...: runs the script with ARGUMENTS; its output
# (both streams) must match the glob PATTERN.
expect() {
  local what="$1" wanted="$2" pattern="$3"
  shift 4
  local output status
  output="$(bash "$root/scripts/merge-examples.sh" "$@" 2>&1)"
  status=$?
  if [[ "$wanted" == 0 && $status -ne 0 ]] || [[ "$wanted" == fail && $status -eq 0 ]] ||
    [[ "$output" != $pattern ]]; then
    echo "FAILED: $what: exit $status, and the output does not match $pattern:"
    echo "$output"
    failures=1
  fi
}

expect "as the README says" 0 "*The merged ROI: build/example-output/merged.roi (*" --
# The merge of the examples keeps its bytes, whatever is done to make merges faster.
merged_examples="$(sha256sum <"$root/build/example-output/merged.roi")"
if [[ "$merged_examples" != "609a635cf60ccff8b4382035233b94aebc3584e74415b3e08e562f79216522f6  -" ]]; then
  echo "FAILED: the examples' merged ROI changed: sha256 $merged_examples"
  failures=1
fi
expect "a target folder that does not exist" fail \
  "*File not saved*this run saved no merged ROI: the save failed*" -- \
  --target-folder "$scratch/missing"
expect "the user's --cancel" fail "*this run saved no merged ROI: the save dialog was cancelled*" \
  -- --cancel
expect "the user's --save-as, in a folder that does not exist" fail \
  "*File not saved: $scratch/missing/x.roi*this run saved no merged ROI*" -- \
  --save-as "$scratch/missing/x.roi"
expect "the user's --save-as" 0 "*File saved: $scratch/own.roi*The merged ROI: $scratch/own.roi (*" \
  -- --save-as "$scratch/own.roi"
exit "$failures"
