#!/usr/bin/env bash
# Makes the release packages with CPack, from the presets, into build/packages/:
#   Pelmora-<build>-win32.zip                  PelmoraPlugin.dll, 32-bit Windows (MinGW-w64)
#   Pelmora-<build>-linux-<processor>.tar.gz   PelmoraPlugin.so
# each package with the help page, the licence, the changelog, INSTALL.txt and its bill of
# materials (sbom.cdx.json, CycloneDX), the library stripped; and
#   Pelmora-<build>-author-kit-win32.zip       the contract headers, the example plug-in, the
#                                              guide and Nerolt.exe, for plug-in authors
#   SHA256SUMS                                 the checksums of the packages, and of every file
#                                              in them (as unpacked: Pelmora-<build>-win32/...)
# <build> is the version for a release (a commit tagged v<version> whose changelog dates that
# version), else <version>-dev-<commit>: see cmake/BuildIdentity.cmake.
#
#   bash scripts/make-packages.sh [--sign CERTIFICATE KEY [--timestamp URL]]
#   bash scripts/make-packages.sh --attach-signatures FOLDER
#
# --sign: signs PelmoraPlugin.dll in the zip and Nerolt.exe in the author's kit (Authenticode,
#   SHA-256) with the certificate and its private key (PEM files); writes their detached
#   signatures beside the packages (<package>-PelmoraPlugin.dll.sig, <kit>-Nerolt.exe.sig), a
#   copy of the certificate (signing-certificate.pem, and signing-certificate.cer in the DER
#   form that Windows imports) and its SHA-256 fingerprint
#   (signing-certificate-sha256.txt), and prints the fingerprint: publish it where the lab's IT
#   looks, apart from the release, so that they can tell the certificate is yours.
#   The signature carries no time stamp, so Windows takes it as valid only while the certificate
#   is. --timestamp URL asks that RFC 3161 time-stamping server to stamp it, which keeps it valid
#   after the certificate expires; the stamp holds the server's time, so a stamped DLL is not
#   the same bytes twice.
# --attach-signatures FOLDER: builds unsigned, then attaches the detached signatures found in
#   FOLDER (a release's files, with its signing-certificate.pem) to the DLL and the host: made
#   from the release's commit, the packages are then the release's, byte for byte, without the
#   key.
#
# The same source gives the same bytes, whoever runs this, wherever and whenever: every date in
# the packages, and the signing time, is the last commit's (SOURCE_DATE_EPOCH, unless it is set
# already); see cmake/ReproducibleArchive.cmake.
#
# Run it as yourself: only when packages are missing does it ask for root, through sudo, to
# install them (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: bash scripts/make-packages.sh [--sign CERTIFICATE KEY [--timestamp URL]] | [--attach-signatures FOLDER]"
fail_usage() {
  echo "make-packages: $1" >&2
  echo "$usage" >&2
  echo "Try 'bash scripts/make-packages.sh --help'." >&2
  exit 2
}
readable() {
  [[ -f "$1" && -r "$1" ]] || { echo "make-packages: cannot read $1" >&2; exit 2; }
}

unset PELMORA_SIGNING_CERT PELMORA_SIGNING_KEY PELMORA_TIMESTAMP_URL PELMORA_SIGNATURES
while [[ $# -gt 0 ]]; do
  case "$1" in
  -h | --help)
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 0
    ;;
  --sign)
    [[ $# -ge 3 ]] || fail_usage "--sign needs a certificate and its key"
    readable "$2"
    readable "$3"
    PELMORA_SIGNING_CERT="$(realpath "$2")"
    PELMORA_SIGNING_KEY="$(realpath "$3")"
    export PELMORA_SIGNING_CERT PELMORA_SIGNING_KEY
    shift 3
    ;;
  --timestamp)
    [[ $# -ge 2 ]] || fail_usage "--timestamp needs the time-stamping server's URL"
    export PELMORA_TIMESTAMP_URL="$2"
    shift 2
    ;;
  --attach-signatures)
    [[ $# -ge 2 ]] || fail_usage "--attach-signatures needs the folder with the signatures"
    [[ -d "$2" ]] || { echo "make-packages: $2 is not a folder" >&2; exit 2; }
    readable "$2/signing-certificate.pem"
    PELMORA_SIGNATURES="$(realpath "$2")"
    export PELMORA_SIGNATURES
    shift 2
    ;;
  *)
    fail_usage "unknown argument: $1"
    ;;
  esac
done
[[ -z "${PELMORA_TIMESTAMP_URL:-}" || -n "${PELMORA_SIGNING_CERT:-}" ]] ||
  fail_usage "--timestamp goes with --sign"
[[ -z "${PELMORA_SIGNATURES:-}" || -z "${PELMORA_SIGNING_CERT:-}" ]] ||
  fail_usage "--sign and --attach-signatures exclude each other"

source scripts/build-folder-owner.sh
require_own_build_folder make-packages

bash scripts/install-deps.sh

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null || true)"
  [[ -n "$SOURCE_DATE_EPOCH" ]] || {
    echo "make-packages: no commit to date the packages by: set SOURCE_DATE_EPOCH" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH

packages="$PWD/build/packages"
# A failure leaves no package behind: a half-made set must not pass for a release.
trap 'echo "make-packages: failed; removed the packages made so far from build/packages/" >&2
      rm -rf "$packages"/Pelmora-* "$packages"/SHA256SUMS "$packages"/signing-certificate* "$packages/unpacked"' ERR
mkdir -p "$packages"
rm -f "$packages"/Pelmora-* "$packages"/SHA256SUMS "$packages"/signing-certificate*
rm -rf "$packages/unpacked"
for preset in linux windows-mingw; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target PelmoraPlugin
  cpack --preset "$preset"
done

echo "== the author's kit (windows-mingw)"
cmake --build --preset windows-mingw --target Nerolt
cpack --config build/windows-mingw/CPackAuthorKitConfig.cmake -B "$packages"

if [[ -n "${PELMORA_SIGNING_CERT:-}" ]]; then
  cp "$PELMORA_SIGNING_CERT" "$packages/signing-certificate.pem"
  # The same certificate in the DER form that Windows opens and imports (.cer).
  openssl x509 -in "$PELMORA_SIGNING_CERT" -outform DER -out "$packages/signing-certificate.cer"
  fingerprint="$(openssl x509 -in "$PELMORA_SIGNING_CERT" -noout -fingerprint -sha256 | sed 's/^[^=]*=//')"
  echo "$fingerprint" >"$packages/signing-certificate-sha256.txt"
  echo "== The signing certificate's SHA-256 fingerprint (publish it where the lab's IT looks):"
  echo "$fingerprint"
fi

# The checksums of the packages, then of every file in them, by the path it unpacks to; in the
# same order whatever the locale.
(
  cd "$packages"
  export LC_ALL=C
  mkdir unpacked
  for package in Pelmora-*.zip Pelmora-*.tar.gz; do
    if [[ "$package" == *.zip ]]; then
      unzip -q "$package" -d unpacked
    else
      tar -xzf "$package" -C unpacked
    fi
  done
  {
    sha256sum Pelmora-*
    (cd unpacked && find . -type f | sed 's|^\./||' | sort | xargs -d '\n' sha256sum)
  } >SHA256SUMS
  rm -rf unpacked
)
echo "== build/packages/SHA256SUMS"
cat "$packages/SHA256SUMS"
