#!/usr/bin/env bash
# The main job: builds the plug-in and the stand-in host for Linux, then lets the host play a
# completed run over the example ROIs. The plug-in merges them and the save dialog is answered
# with build/example-output/merged.roi. Extra arguments go to the host (see Nerolt --help).
#
# The file named at the end is the one the plug-in's log reports as saved by this run; when the
# log reports none (the save failed, or the dialog was cancelled), the script fails and names no
# file, whatever an earlier run left in the output folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target PelmoraPlugin Nerolt

mkdir -p build/example-output
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
build/linux/bin/Nerolt build/linux/bin/PelmoraPlugin.so examples/*.roi \
  --target-folder build/example-output --save-as merged.roi "$@" | tee "$log"

# "File saved: NAME", or "File saved: <b>NAME</b>" with --raw-html; the last one if several.
saved="$(sed -n 's/^File saved: //p' "$log" | sed 's/<\/\{0,1\}b>//g' | tail -n 1)"
if [[ -z "$saved" || ! -f "$saved" ]]; then
  echo "merge-examples: this run saved no merged ROI; the plug-in's log above says why" >&2
  exit 1
fi
echo "The merged ROI: $saved ($(wc -c <"$saved") bytes)"
