#!/usr/bin/env bash
# Runs every test of both legs: the Linux build (PelmoraPlugin.so, also once more under
# AddressSanitizer and UndefinedBehaviorSanitizer) and the 32-bit Windows build
# (PelmoraPlugin.dll, cross-built with MinGW-w64) under Wine; then the fuzz targets, each for a
# bounded time (FUZZ_SECONDS, default 45). Installs what the machine lacks. Checks on the way that
# the README's commands hold: its per-suite commands are run as written, and its others are
# lines of this script; and that every command of the plug-in author's guide works.
#
# With CI=true a missing Windows toolchain or Wine is an error; otherwise that leg is skipped
# with a warning.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-folder-owner.sh
require_own_build_folder test-all
bash scripts/install-deps.sh

echo "== Linux leg"
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

echo "== The README's commands and sample output"
bash scripts/check-readme.sh suites linux
bash scripts/check-readme.sh commands
bash scripts/check-readme.sh sample
bash scripts/check-readme.sh quick-start

echo "== The plug-in author's guide: every command, on the Linux build"
bash scripts/check-guide.sh linux

echo "== The windows-msvc preset in Microsoft's compiler's mode (clang-cl), and its binary interface"
bash scripts/check-msvc-mode.sh

echo "== The workflow for the forge's Windows runners, against the workflow schema"
bash scripts/check-workflow.sh

echo "== Linux leg under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset linux-sanitize
cmake --build --preset linux-sanitize
ctest --preset linux-sanitize

echo "== Fuzzing (libFuzzer, clang)"
bash scripts/run-fuzzers.sh

echo "== Windows leg (MinGW-w64 i686, under Wine)"
if command -v i686-w64-mingw32-g++-win32 >/dev/null && command -v wine >/dev/null; then
  # Wine's server and helper processes outlive the tests; end them, or they would hold the
  # output of whoever ran this script open.
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  source scripts/wine-env.sh
  cmake --preset windows-mingw
  cmake --build --preset windows-mingw
  ctest --preset windows-mingw
  bash scripts/check-readme.sh suites windows-mingw
  bash scripts/check-guide.sh windows
  echo "== The release: signed, checked, and the same bytes from a second build in another folder"
  bash scripts/check-release.sh
elif [[ "${CI:-}" == "true" ]]; then
  echo "test-all: the MinGW-w64 i686 compiler or Wine is missing; the Windows leg cannot run" >&2
  exit 1
else
  echo "test-all: WARNING: no MinGW-w64 i686 compiler or no Wine: the Windows leg was SKIPPED" >&2
fi
