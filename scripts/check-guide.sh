#!/usr/bin/env bash
# Keeps docs/writing-a-plugin.md true: runs every command of it, as an author would.
# scripts/test-all.sh runs it after each leg's build.
#
#   check-guide.sh linux     runs the guide's code blocks that begin with "# Linux", with NEROLT
#                            set to the Linux build's stand-in host, and checks that the first
#                            one prints the sample output that follows it in the guide
#   check-guide.sh windows   runs the blocks that begin with "# Windows" under Wine, with
#                            NEROLT_EXE set to the Windows build's stand-in host
#
# The blocks run one after the other in one fresh folder laid out as the guide shows (nerolt/
# with the three contract headers, and the example plug-in's source), each with
# "set -euo pipefail": every command must succeed. Every "```sh" block of the guide must begin with one of the two marks, so that none
# goes unchecked.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
guide=docs/writing-a-plugin.md

fail() {
  echo "check-guide: $*" >&2
  exit 1
}

leg="${1:-}"
case "$leg" in
linux)
  mark="# Linux"
  export NEROLT="$root/build/linux/bin/Nerolt"
  host="$NEROLT"
  ;;
windows)
  mark="# Windows"
  export NEROLT_EXE="$root/build/windows-mingw/bin/Nerolt.exe"
  host="$NEROLT_EXE"
  source scripts/wine-env.sh
  ;;
*)
  fail "usage: check-guide.sh linux | windows"
  ;;
esac
[[ -x "$host" || -f "$host" ]] || fail "no stand-in host at $host: build the $leg leg first"

# The guide's fenced blocks, each as "<info string>" then its lines, separated by NUL bytes.
blocks() {
  awk '/^```/ && !inside { inside = 1; printf "%s\n", substr($0, 4); next }
       /^```/ && inside { inside = 0; printf "%c", 0; next }
       inside { print }' "$guide"
}

# One folder for all the blocks, as an author works in one: later blocks use what the first built.
work="$root/build/guide-check/$leg"
rm -rf "$work"
mkdir -p "$work/nerolt"
cp plugin/nerolt_plugin_interface.h plugin/nerolt_plugin_exports.h plugin/nerolt_host_services.h \
  "$work/nerolt/"
cp examples/example_plugin.cpp "$work/"
ran=0
previous_output=""
compare_next_text=false
while IFS= read -r -d '' block; do
  info="${block%%$'\n'*}"
  body="${block#*$'\n'}"
  first_line="${body%%$'\n'*}"
  if [[ "$info" == "text" ]]; then
    if $compare_next_text; then
      compare_next_text=false
      if [[ "$previous_output" != "${body%$'\n'}" ]]; then
        diff <(echo "${body%$'\n'}") <(echo "$previous_output") >&2 || true
        fail "the sample output in $guide (<) is not what its Linux commands print (>)"
      fi
      echo "check-guide: the sample output is what the commands print"
    fi
    continue
  fi
  [[ "$info" == "sh" ]] || continue
  [[ "$first_line" == "# Linux" || "$first_line" == "# Windows" ]] ||
    fail "a sh block of $guide begins with neither \"# Linux\" nor \"# Windows\": $first_line"
  [[ "$first_line" == "$mark" ]] || continue

  ran=$((ran + 1))
  echo "== $guide, $leg block $ran"
  if ! output="$(cd "$work" && bash -euo pipefail -c "$body" 2>"$work.stderr")"; then
    echo "$output"
    cat "$work.stderr" >&2
    fail "a command of $leg block $ran failed:"$'\n'"$body"
  fi
  if ((ran == 1)) && [[ "$leg" == linux ]]; then
    previous_output="$output"
    compare_next_text=true
  fi
done < <(blocks)

((ran > 0)) || fail "$guide has no block for $leg"
echo "check-guide: the $ran $leg blocks of $guide ran, every command succeeded"
