#!/usr/bin/env bash
# Checks the release as a lab's IT would (run by scripts/test-all.sh after both legs are built):
#  1. Makes the packages with a signing certificate made on the fly (scripts/make-packages.sh),
#     verifies the DLL's signature, and lets the stand-in host merge the examples with the
#     signed DLL under Wine.
#  2. Makes them again without the certificate, attaches the detached signature to that DLL:
#     the result must be the signed DLL, byte for byte.
#  3. Clones the committed source into another folder, makes the packages there from scratch
#     (the packaged targets only) with the same certificate: SHA256SUMS must be the same.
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

echo "== The packages, signed"
bash scripts/make-packages.sh --sign "$work/cert.pem" "$work/key.pem" >"$work/make.log" 2>&1 ||
  { cat "$work/make.log" >&2; exit 1; }
packages="$here/build/packages"
zip_name="$(cd "$packages" && ls Pelmora-*-win32.zip | grep -v -- -author-kit-)" # the release zip, not the kit
folder="${zip_name%.zip}"
signature="$packages/$folder-PelmoraPlugin.dll.sig"
mkdir -p "$work/signed"
unzip -q "$packages/$zip_name" -d "$work/signed"
signed_dll="$work/signed/$folder/PelmoraPlugin.dll"
osslsigncode verify -CAfile "$work/cert.pem" -in "$signed_dll" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log" >&2; echo "check-release: the signature does not verify" >&2; exit 1; }
echo "check-release: the DLL's signature verifies"
source scripts/wine-env.sh
wine build/windows-mingw/bin/Nerolt.exe "$signed_dll" examples/*.roi \
  --save-as "$work/merged.roi" --raw-html >"$work/host.log" 2>&1 || true
grep -q "File saved: <b>.*merged.roi</b>" "$work/host.log" ||
  { cat "$work/host.log" >&2; echo "check-release: the signed DLL did not merge" >&2; exit 1; }
echo "check-release: the stand-in host merged the examples with the signed DLL"
cp "$packages/SHA256SUMS" "$work/SHA256SUMS.here"

echo "== The same DLL, unsigned, with the detached signature attached"
cp "$signature" "$work/detached.sig"
bash scripts/make-packages.sh >"$work/make-unsigned.log" 2>&1 ||
  { cat "$work/make-unsigned.log" >&2; exit 1; }
mkdir -p "$work/unsigned"
unzip -q "$packages/$zip_name" -d "$work/unsigned"
osslsigncode attach-signature -sigin "$work/detached.sig" -CAfile "$work/cert.pem" -in "$work/unsigned/$folder/PelmoraPlugin.dll" \
  -out "$work/attached.dll" >/dev/null
cmp "$work/attached.dll" "$signed_dll" ||
  { echo "check-release: the detached signature on the rebuilt DLL is not the signed DLL" >&2; exit 1; }
echo "check-release: the detached signature on the unsigned DLL gives the signed DLL"

echo "== A second build, from a clone in another folder"
git clone --quiet --no-hardlinks "$here" "$work/clone"
(cd "$work/clone" &&
  bash scripts/make-packages.sh --sign "$work/cert.pem" "$work/key.pem" >"$work/make-clone.log" 2>&1) ||
  { cat "$work/make-clone.log" >&2; exit 1; }
echo "-- this tree:"
cat "$work/SHA256SUMS.here"
echo "-- the clone:"
cat "$work/clone/build/packages/SHA256SUMS"
cmp "$work/SHA256SUMS.here" "$work/clone/build/packages/SHA256SUMS" ||
  { echo "check-release: the clone's packages differ from this tree's" >&2; exit 1; }
echo "check-release: both builds gave the same bytes"
