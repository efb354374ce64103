#!/usr/bin/env bash
# Makes the release packages with CPack, from the presets, into build/packages/:
#   Pelmora-<version>-win32.zip                  PelmoraPlugin.dll, 32-bit Windows (MinGW-w64)
#   Pelmora-<version>-linux-<processor>.tar.gz   PelmoraPlugin.so
# each with the help page, the licence, the changelog and INSTALL.txt, the library stripped; and
#   Pelmora-<version>-author-kit-win32.zip       the contract headers, the example plug-in, the
#                                                guide and Nerolt.exe, for plug-in authors
# Builds the plug-in first; the tests (scripts/test-all.sh) unpack and use both packages.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-folder-owner.sh
require_own_build_folder make-packages
bash scripts/install-deps.sh

for preset in linux windows-mingw; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target PelmoraPlugin
  cpack --preset "$preset"
done

echo "== the author's kit (windows-mingw)"
cmake --build --preset windows-mingw --target Nerolt
cpack --config build/windows-mingw/CPackAuthorKitConfig.cmake -B build/packages
