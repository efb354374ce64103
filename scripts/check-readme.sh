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
#   check-readme.sh quick-start    The path of a newcomer, in a fresh copy of the sources (no
#                                  build folder), as a user who is not root (as root, it creates
#                                  a throw-away user for this): a build folder that belongs to
#                                  someone else is refused with the command that fixes it; the
#                                  main job works; then every "ctest --preset linux ..." command
#                                  of the test table, run as written, either passes with as many
#                                  tests as in the complete build, or fails and says what to
#                                  build. And a missing package is installed through sudo, and
#                                  said first. Needs the complete linux build (for the counts).
#   check-readme.sh release-check FOLDER
#                                  Runs, as printed and in order, every shell block of the
#                                  README's "Checking a release" in FOLDER, which holds what a
#                                  lab receives and the source in pelmora-source/ (made so by
#                                  scripts/check-release.sh); each must pass.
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
quick-start)
  [[ -f build/linux/CTestTestfile.cmake ]] || fail "quick-start needs the complete linux build first"
  work="$(mktemp -d)"
  user=""
  cleanup() {
    rm -rf "$work"
    if [[ -n "$user" ]]; then userdel "$user" >/dev/null 2>&1 || true; fi
  }
  trap cleanup EXIT
  # A fresh clone: the tracked files and any new ones, as they are now; no build folder.
  git ls-files -z --cached --others --exclude-standard |
    xargs -0 -I{} find {} -maxdepth 0 -type f -print0 2>/dev/null |
    tar --null -T - -cf - | tar -xf - -C "$work"
  as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    user="pelmora-newcomer-$$"
    useradd --no-create-home --home-dir "$work" --shell /bin/bash "$user" ||
      fail "cannot create the throw-away user $user"
    chmod 755 "$work"
    # A build folder left to root by an earlier run as root: refused, with the command.
    mkdir -p "$work/build/linux"
    chown -R "$user:" "$work"
    chown root: "$work/build/linux"
    as_user=(runuser -u "$user" -- env HOME="$work")
    if refused="$(cd "$work" && "${as_user[@]}" bash scripts/merge-examples.sh 2>&1)"; then
      fail "the main job ran in a build folder that belongs to root"
    fi
    [[ "$refused" == *"belongs to root"*"fix it with:   sudo chown -R $user: $work/build"* ]] ||
      fail "a build folder of root's is not refused with the command that fixes it:"$'\n'"$refused"
    echo "check-readme: a build folder that belongs to root is refused with: sudo chown -R $user: ..."
    chown -R "$user:" "$work/build"
  else
    echo "check-readme: WARNING: not root, so the quick start runs as $(id -un) and the refusal" \
      "of a foreign build folder is not tried" >&2
  fi

  echo "== The quick start's main job, as $(cd "$work" && "${as_user[@]}" id -un), in a fresh copy"
  (cd "$work" && "${as_user[@]}" bash scripts/merge-examples.sh) >"$work.main-job.log" 2>&1 ||
    { cat "$work.main-job.log" >&2; rm -f "$work.main-job.log"; fail "the quick start's main job failed"; }
  rm -f "$work.main-job.log"

  # A package missing, for someone who is not root: installed through sudo, said first. The
  # stand-ins on PATH make tidy look missing and record what sudo is asked to run.
  mkdir -p "$work/stand-ins"
  printf '%s\n' '#!/bin/bash' '[[ "${*: -1}" == tidy ]] && exit 1' 'exec /usr/bin/dpkg-query "$@"' \
    >"$work/stand-ins/dpkg-query"
  printf '%s\n' '#!/bin/bash' "echo \"sudo \$*\" >>$work/stand-ins/sudo.log" >"$work/stand-ins/sudo"
  chmod 755 "$work/stand-ins"/*
  [[ -z "$user" ]] || chown -R "$user:" "$work/stand-ins"
  said="$(cd "$work" && "${as_user[@]}" env PATH="$work/stand-ins:$PATH" bash scripts/install-deps.sh 2>&1)" ||
    fail "install-deps failed with a package missing:"$'\n'"$said"
  [[ "$said" == *"missing packages: tidy; installing them with sudo"* &&
    "$(cat "$work/stand-ins/sudo.log")" == *"sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends tidy"* ]] ||
    fail "install-deps does not install a missing package through sudo, said first:"$'\n'"$said"
  echo "check-readme: a missing package is installed through sudo, and said first"

  checked=0
  while IFS= read -r command; do
    [[ "$command" == "ctest --preset linux "* ]] || continue
    echo "== README, after the quick start: $command"
    read -r -a words <<<"$command"
    complete="$(ctest "${words[@]:1}" -N | sed -n 's/^Total Tests: //p')"
    status=0
    output="$(cd "$work" && "${as_user[@]}" bash -c "$command" 2>&1)" || status=$?
    if ((status == 0)); then
      ran="$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' <<<"$output")"
      [[ "$ran" == "$complete" ]] ||
        fail "'$command' passed after the quick start with ${ran:-no} tests, but its suite has $complete:"$'\n'"$output"
      echo "   passes its whole suite ($ran tests)"
    else
      [[ "$output" == *" is not built, so none of its tests ran. Build the tests with 'cmake --build --preset linux'"* ]] ||
        fail "'$command' fails after the quick start without saying what to build:"$'\n'"$output"
      echo "   fails and says what to build: $(grep -m 1 ' is not built' <<<"$output")"
    fi
    checked=$((checked + 1))
  done <<<"$commands"
  ((checked > 0)) || fail "the test table has no command for the preset linux"
  echo "check-readme: after the quick start, each of the table's $checked linux commands runs its whole suite or says what to build"
  ;;
release-check)
  folder="$(realpath "${2:?the release folder}")"
  blocks="$(mktemp -d)"
  trap 'rm -rf "$blocks"' EXIT
  awk -v out="$blocks" '/^### Checking a release/ { inside = 1; next } inside && /^##/ { exit }
       inside && /^```sh$/ { n++; code = 1; next } code && /^```/ { code = 0; next }
       code { print > (out "/" n) }' README.md
  count="$(find "$blocks" -type f | wc -l)"
  ((count > 0)) || fail "no shell blocks found under the README's \"Checking a release\""
  for number in $(seq "$count"); do
    echo "== README, checking a release, block $number of $count, in the release folder:"
    cat "$blocks/$number"
    (cd "$folder" && bash -euo pipefail "$blocks/$number") ||
      fail "block $number of the README's \"Checking a release\" failed in $folder"
  done
  echo "check-readme: the README's $count blocks for checking a release pass as printed"
  ;;
*)
  fail "usage: check-readme.sh suites PRESET | commands | sample | quick-start | release-check FOLDER"
  ;;
esac
