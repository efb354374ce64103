#!/usr/bin/env bash
# The main job: builds the plug-in and the stand-in host for Linux, then lets the host play a
# completed run over the example ROIs. The plug-in merges them and the save dialog is answered
# with build/example-output/merged.roi. Extra arguments go to the host (see Nerolt --help); an
# answer of the user's own to the save dialog (--save-as FILE or --cancel) replaces the script's.
#
# The file named at the end is the one the plug-in's log reports as saved by this run; when the
# log reports none (the save failed, the dialog was cancelled, the run was not merged), the
# script says what happened and fails, and names no file, whatever an earlier run left in the
# output folder.
#
# Run it as yourself: only when packages are missing does it ask for root, through sudo, to
# install them (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

case " $* " in
*" -h "* | *" --help "*)
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
  echo "Usage: bash scripts/merge-examples.sh [Nerolt option...]"
  exit 0
  ;;
esac

# The user's own answer to the save dialog wins over the script's.
answer=(--save-as merged.roi)
for argument in "$@"; do
  if [[ "$argument" == --save-as || "$argument" == --cancel ]]; then
    answer=()
  fi
done

source scripts/build-folder-owner.sh
require_own_build_folder merge-examples
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target PelmoraPlugin Nerolt

mkdir -p build/example-output
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
build/linux/bin/Nerolt build/linux/bin/PelmoraPlugin.so examples/*.roi \
  --target-folder build/example-output ${answer[@]+"${answer[@]}"} "$@" | tee "$log"

# "File saved: NAME", or "File saved: <b>NAME</b>" with --raw-html (where "&", "<" and ">" of the
# name are entities); the last one if several.
saved="$(sed -n 's/^File saved: //p' "$log" | sed 's/<\/\{0,1\}b>//g' | tail -n 1 |
  sed 's/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g')"
if [[ -n "$saved" && -f "$saved" ]]; then
  echo "The merged ROI: $saved ($(wc -c <"$saved") bytes)"
  exit 0
fi
if grep -q '^File not saved: ' "$log"; then
  echo "merge-examples: this run saved no merged ROI: the save failed; the plug-in's log above says why" >&2
elif grep -q 'Plugin completed processing' "$log"; then
  echo "merge-examples: this run saved no merged ROI: the save dialog was cancelled" >&2
else
  echo "merge-examples: this run saved no merged ROI; the plug-in's log above says why" >&2
fi
exit 1
