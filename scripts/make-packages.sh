#!/usr/bin/env bash
# Makes the release packages with CPack, from the presets, into build/packages/:
#   Pelmora-<version>-win32.zip                  PelmoraPlugin.dll, 32-bit Windows (MinGW-w64)
#   Pelmora-<version>-linux-<processor>.tar.gz   PelmoraPlugin.so
# each package with the help page, the licence, the changelog and INSTALL.txt, the library
# stripped; and
#   Pelmora-<version>-author-kit-win32.zip       the contract headers, the example plug-in, the
#                                                guide and Nerolt.exe, for plug-in authors
#   SHA256SUMS                                   the checksums of the files beside it
# Builds the plug-in first; the tests (scripts/test-all.sh) unpack and use both
# packages.
#
#   bash scripts/make-packages.sh [--sign CERTIFICATE KEY]
#
# --sign: signs the DLL in the zip (Authenticode, SHA-256) with the certificate and its private
# key (PEM files), and writes the detached signature beside the packages:
#   Pelmora-<version>-win32-PelmoraPlugin.dll.sig
#
# The same source gives the same bytes, whoever runs this, wherever and whenever: every date in
# the packages, and the signing time, is the last commit's (SOURCE_DATE_EPOCH, unless it is set
# already); see cmake/ReproducibleArchive.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-folder-owner.sh
require_own_build_folder make-packages

usage="usage: bash scripts/make-packages.sh [--sign CERTIFICATE KEY]"
unset PELMORA_SIGNING_CERT PELMORA_SIGNING_KEY
if [[ "${1:-}" == "--sign" ]]; then
  [[ $# -eq 3 ]] || { echo "$usage" >&2; exit 2; }
  for file in "$2" "$3"; do
    [[ -r "$file" ]] || { echo "make-packages: cannot read $file" >&2; exit 2; }
  done
  PELMORA_SIGNING_CERT="$(realpath "$2")"
  PELMORA_SIGNING_KEY="$(realpath "$3")"
  export PELMORA_SIGNING_CERT PELMORA_SIGNING_KEY
elif [[ $# -ne 0 ]]; then
  echo "$usage" >&2
  exit 2
fi

bash scripts/install-deps.sh

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null || true)"
  [[ -n "$SOURCE_DATE_EPOCH" ]] || {
    echo "make-packages: no commit to date the packages by: set SOURCE_DATE_EPOCH" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH

mkdir -p build/packages
rm -f build/packages/Pelmora-* build/packages/SHA256SUMS
for preset in linux windows-mingw; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target PelmoraPlugin
  cpack --preset "$preset"
done

echo "== the author's kit (windows-mingw)"
cmake --build --preset windows-mingw --target Nerolt
cpack --config build/windows-mingw/CPackAuthorKitConfig.cmake -B build/packages

(cd build/packages && sha256sum Pelmora-* >SHA256SUMS)
echo "== build/packages/SHA256SUMS"
cat build/packages/SHA256SUMS
