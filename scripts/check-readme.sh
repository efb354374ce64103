#!/usr/bin/env bash
# Keeps the README's commands true; scripts/test-all.sh runs it after the builds.
#
#   check-readme.sh suites PRESET  Runs, word for word, every command of the README's test table
#                                  that runs a suite of PRESET alone ("ctest --preset PRESET ...");
#                                  each must find and pass its tests. Every test of PRESET must
#                                  carry a label that a command of the table selects.
#   check-readme.sh commands       Every other command of the table, split at "&&", must be
#                                  consecutive lines of scripts/test-all.sh, which runs it.
#   check-readme.sh sample         The quick start's sample output must be what the main job
#                                  prints after the build (its standard output; the host's own
#                                  messages go to standard error).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-readme: $*" >&2
  exit 1
}

# The commands of the test table: the code spans of its last column ("Run alone"), one a line,
# as the README's text has them (a "\|" in a cell stays "\|", as when copied from the text).
table_commands() {
  awk '/^## What is tested, and how/ { inside = 1; next }
       /^## / { inside = 0 }
       inside && /^\|/ { print }' README.md |
    tail -n +3 |                      # the header row and the separator row
    sed -E 's/\|[[:space:]]*$//; s/.*[^\\]\|//' | # the last cell: after the last unescaped "|"
    grep -o '`[^`]*`' | tr -d '`' || true
}

mode="${1:-}"
commands="$(table_commands)"
[[ -n "$commands" ]] || fail "no commands found in the README's test table"

case "$mode" in
suites)
  preset="${2:?which preset}"
  ran=0
  labels_run=()
  while IFS= read -r command; do
    if [[ "$command" == "ctest --preset $preset "* ]]; then
      echo "== README: $command"
      bash -c "$command"
      ran=$((ran + 1))
    fi
    if [[ "$command" =~ ^ctest\ .*-L\ ([^ ]+) ]]; then
      labels_run+=("${BASH_REMATCH[1]}")
    fi
  done <<<"$commands"
  ((ran > 0)) || fail "the test table has no command for the preset $preset"

  unlabelled="$(ctest --preset "$preset" -N -LE . | sed -n 's/^Total Tests: //p')"
  [[ "$unlabelled" == 0 ]] || fail "$unlabelled tests of $preset have no label, so no row"
  while IFS= read -r label; do
    label="${label#"${label%%[![:space:]]*}"}"
    [[ " ${labels_run[*]} " == *" $label "* ]] ||
      fail "the label $label of $preset has no command in the README's test table"
  done < <(ctest --preset "$preset" -N --print-labels | sed -n '/^All Labels:/,$p' | tail -n +2)
  echo "check-readme: the table's $ran commands for $preset pass and cover every label"
  ;;
commands)
  script="$(sed -E 's/^[[:space:]]+//' scripts/test-all.sh)"
  while IFS= read -r command; do
    [[ "$command" == "ctest "* ]] && continue
    lines="${command// && /$'\n'}"
    [[ $'\n'"$script"$'\n' == *$'\n'"$lines"$'\n'* ]] ||
      fail "the README's command is not run by scripts/test-all.sh as written: $command"
  done <<<"$commands"
  echo "check-readme: scripts/test-all.sh runs every other command of the test table as written"
  ;;
sample)
  sample="$(awk '/^## Quick start/ { inside = 1 } /^## Layout/ { inside = 0 }
                 inside && /^```text/ { code = 1; next } code && /^```/ { exit }
                 code { print }' README.md)"
  [[ -n "$sample" ]] || fail "no sample output found in the README's quick start"
  first="$(head -n 1 <<<"$sample")"
  printed="$(bash scripts/merge-examples.sh 2>/dev/null |
    awk -v first="$first" 'found || $0 == first { found = 1; print }')"
  if [[ "$(sed -E 's/[[:space:]]+$//' <<<"$printed")" != "$(sed -E 's/[[:space:]]+$//' <<<"$sample")" ]]; then
    diff <(echo "$sample") <(echo "$printed") >&2 || true
    fail "the quick start's sample output (<) is not what scripts/merge-examples.sh prints (>)"
  fi
  echo "check-readme: the quick start's sample output is what the main job prints"
  ;;
*)
  fail "usage: check-readme.sh suites PRESET | commands | sample"
  ;;
esac
