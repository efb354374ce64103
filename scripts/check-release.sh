#!/usr/bin/env bash
# Checks the release as a lab's IT would (run by scripts/test-all.sh after both legs are built):
#  1. Makes the packages with a signing certificate made on the fly (scripts/make-packages.sh):
#     the certificate's fingerprint must be printed and written beside them; every package's bill
#     of materials must follow the CycloneDX schema (scripts/check-sbom.sh).
#  2. Lays out what a lab receives in a release folder (the packages, SHA256SUMS, the detached
#     signatures, the certificate), with a clone of the committed source beside them in
#     pelmora-source/, and runs there, as printed, the README's commands for checking a release:
#     the checksums of the packages and of every file in them, the signatures, the stand-in host
#     of the author's kit merging the examples with the release's DLL under Wine, and the
#     packages made again from the clone with the release's signatures attached, which must be
#     the release, byte for byte (another folder, the same bytes).
# Uncommitted changes are not in the clone, so run it on a clean tree.
set -euo pipefail
cd "$(dirname "$0")/.."
here="$PWD"

if [[ -n "$(git status --porcelain --untracked-files=no)" ]]; then
  echo "check-release: the working tree has uncommitted changes, which the clone would lack;" >&2
  echo "check-release: commit or stash them first" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/pelmora-release.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "== A throw-away signing certificate"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Pelmora test signing" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
fingerprint="$(openssl x509 -in "$work/cert.pem" -noout -fingerprint -sha256 | sed 's/^[^=]*=//')"

echo "== The packages, signed"
bash scripts/make-packages.sh --sign "$work/cert.pem" "$work/key.pem" >"$work/make.log" 2>&1 ||
  { cat "$work/make.log" >&2; exit 1; }
packages="$here/build/packages"
grep -qx "$fingerprint" "$work/make.log" ||
  { cat "$work/make.log" >&2; echo "check-release: the certificate's fingerprint was not printed" >&2; exit 1; }
[[ "$(cat "$packages/signing-certificate-sha256.txt")" == "$fingerprint" ]] ||
  { echo "check-release: signing-certificate-sha256.txt is not the certificate's fingerprint" >&2; exit 1; }
echo "check-release: the certificate's fingerprint is printed and written: $fingerprint"
bash scripts/check-sbom.sh "$packages"

echo "== The release folder, with the source beside it"
mkdir "$work/release"
cp "$packages"/Pelmora-* "$packages"/SHA256SUMS "$packages"/signing-certificate* "$work/release"
git clone --quiet --no-hardlinks "$here" "$work/release/pelmora-source"
bash scripts/check-readme.sh release-check "$work/release"
