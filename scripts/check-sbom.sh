#!/usr/bin/env bash
# Validates software bills of materials (CycloneDX JSON) against the official CycloneDX schema of
# their version, with the CycloneDX project's own JavaScript library and its JSON validator:
#
#   bash scripts/check-sbom.sh FILE.cdx.json ...   a bill each
#   bash scripts/check-sbom.sh PACKAGES-FOLDER     the sbom.cdx.json in each package there
#
# The validator and the schema checker it uses (ajv) come from npm, at the versions pinned below,
# installed once into build/sbom-validator/ (a few seconds; needs the npm registry the first time).
set -euo pipefail
cd "$(dirname "$0")/.."
here="$PWD"

usage="usage: bash scripts/check-sbom.sh FILE.cdx.json ... | PACKAGES-FOLDER"
if [[ $# -eq 0 || "$1" == "-h" || "$1" == "--help" ]]; then
  sed -n '2,9s/^# \{0,1\}//p' "$0"
  [[ $# -eq 0 ]] && { echo "$usage" >&2; exit 2; }
  exit 0
fi

validator="$here/build/sbom-validator"
packages=(@cyclonedx/cyclonedx-library@6.13.1 ajv@8.17.1 ajv-formats@3.0.1 ajv-formats-draft2019@1.6.1)
command -v npm >/dev/null ||
  { echo "check-sbom: npm is missing: run scripts/install-deps.sh" >&2; exit 1; }
if [[ "$(cat "$validator/installed" 2>/dev/null)" != "${packages[*]}" ]]; then
  echo "check-sbom: installing the validator into build/sbom-validator/: ${packages[*]}"
  rm -rf "$validator"
  mkdir -p "$validator"
  (cd "$validator" && echo '{"private": true}' >package.json &&
    npm install --silent --no-audit --no-fund --omit=optional "${packages[@]}" >npm.log 2>&1) ||
    { cat "$validator/npm.log" >&2; echo "check-sbom: npm could not install the validator" >&2; exit 1; }
  echo "${packages[*]}" >"$validator/installed"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/pelmora-sbom.XXXXXX")"
trap 'rm -rf "$work"' EXIT
files=()
for argument in "$@"; do
  if [[ -d "$argument" ]]; then
    found=0
    for package in "$argument"/Pelmora-*.zip "$argument"/Pelmora-*.tar.gz; do
      [[ -e "$package" ]] || continue
      name="$(basename "$package")"
      mkdir -p "$work/$name"
      if [[ "$package" == *.zip ]]; then
        unzip -q "$package" -d "$work/$name"
      else
        tar -xzf "$package" -C "$work/$name"
      fi
      sbom="$(find "$work/$name" -name sbom.cdx.json)"
      [[ -n "$sbom" ]] || { echo "check-sbom: $name holds no sbom.cdx.json" >&2; exit 1; }
      files+=("$name:$sbom")
      found=1
    done
    ((found)) || { echo "check-sbom: no packages (Pelmora-*.zip, Pelmora-*.tar.gz) in $argument" >&2; exit 2; }
  elif [[ -r "$argument" ]]; then
    files+=("$argument:$argument")
  else
    echo "check-sbom: cannot read $argument" >&2
    exit 2
  fi
done

# Each argument is "NAME:PATH"; the schema version is the bill's own specVersion.
NODE_PATH="$validator/node_modules" node - "${files[@]}" <<'JS'
const CDX = require('@cyclonedx/cyclonedx-library');
const fs = require('fs');
(async () => {
  let failed = false;
  for (const argument of process.argv.slice(2)) {
    const at = argument.indexOf(':');
    const name = argument.slice(0, at), path = argument.slice(at + 1);
    const text = fs.readFileSync(path, 'utf8');
    let version;
    try {
      version = JSON.parse(text).specVersion;
    } catch (error) {
      console.error(`check-sbom: ${name}: not JSON: ${error.message}`);
      failed = true;
      continue;
    }
    const validator = new CDX.Validation.JsonStrictValidator(version);
    const errors = await validator.validate(text);
    if (errors === null) {
      console.log(`check-sbom: ${name}: valid CycloneDX ${version}`);
    } else {
      console.error(`check-sbom: ${name}: not valid CycloneDX ${version}:\n` +
                    JSON.stringify(errors, null, 2));
      failed = true;
    }
  }
  process.exit(failed ? 1 : 0);
})().catch(error => {
  console.error(`check-sbom: the validator failed: ${error.message}`);
  process.exit(1);
});
JS
