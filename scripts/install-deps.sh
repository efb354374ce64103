#!/usr/bin/env bash
# Installs, through Debian's packages, what a fresh Debian 12 machine lacks to build and test
# both legs: the native toolchain and test libraries, the i686 MinGW-w64 cross compiler for the
# 32-bit Windows DLL, Wine (32-bit) to run the Windows tests, unzip to unpack the release zip in
# its test, and tidy to check the help page. Does nothing that is already there.
# For the release checks: clang-cl, llvm, libc++ and Wine's headers (Microsoft's compiler's
# mode), devscripts (hardening-check), osslsigncode, zip and openssl; npm for the workflow check.
#
# Run it as yourself: it uses sudo for the installation only, and only when something is missing.
set -euo pipefail

packages=()
need() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || packages+=("$1"); }

for p in cmake ninja-build g++ binutils clang-format libgtest-dev googletest libbenchmark-dev \
         binutils-mingw-w64-i686 \
         g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32 \
         wine wine32:i386 valgrind clang libclang-rt-14-dev unzip tidy \
         clang-tools-14 llvm-14 libc++-14-dev libwine-dev:i386 devscripts osslsigncode zip openssl; do
  need "$p"
done
command -v npx >/dev/null || need npm # any Node.js with npx will do

if ((${#packages[@]} == 0)); then
  exit 0
fi

# Only the installation needs root: as anyone else, through sudo, and said first.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages: ${packages[*]}" >&2
    echo "install-deps: sudo is not installed; install them as root with:" \
      "su -c 'bash $(realpath "$0")', then run your command again as yourself" >&2
    exit 1
  fi
  echo "install-deps: missing packages: ${packages[*]}; installing them with sudo (it may ask for your password)" >&2
  as_root=(sudo)
fi

echo "install-deps: installing ${packages[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  ${as_root[@]+"${as_root[@]}"} dpkg --add-architecture i386
fi
${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive apt-get update -qq
${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
