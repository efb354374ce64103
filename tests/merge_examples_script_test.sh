#!/usr/bin/env bash
# scripts/merge-examples.sh names only a file that its own run saved. Run by ctest in the Linux
# build (the script builds that one): once as the README says, which saves
# build/example-output/merged.roi; then with a target folder that does not exist, where the save
# fails and the file of the first run must not be passed off as this run's.
set -uo pipefail
root="$1"
missing="$(mktemp -d)/missing"
trap 'rm -rf "$(dirname "$missing")"' EXIT
failures=0

output="$(bash "$root/scripts/merge-examples.sh" 2>&1)"
status=$?
if ((status != 0)) || [[ "$output" != *"The merged ROI: build/example-output/merged.roi ("* ]]; then
  echo "FAILED: the main job (exit $status) did not name the file it saved:"
  echo "$output"
  failures=1
fi

output="$(bash "$root/scripts/merge-examples.sh" --target-folder "$missing" 2>&1)"
status=$?
if ((status == 0)) || [[ "$output" == *"The merged ROI"* ]] ||
  [[ "$output" != *"File not saved"*"this run saved no merged ROI"* ]]; then
  echo "FAILED: with a missing target folder the script (exit $status) must fail and name no file:"
  echo "$output"
  failures=1
fi
exit "$failures"
