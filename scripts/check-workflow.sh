#!/usr/bin/env bash
# Checks the forge workflow for Windows runners (.github/workflows/) against the workflow
# schema with @action-validator/cli (from npm, fetched by npx on first use). It checks the
# file's form, not that it works: the workflow has never run on this project's machines.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v npx >/dev/null ||
  { echo "check-workflow: npx is missing: run scripts/install-deps.sh (Debian's npm)" >&2; exit 1; }
for workflow in .github/workflows/*.yml; do
  npx --yes @action-validator/cli@0.6.0 "$workflow"
  echo "check-workflow: $workflow follows the workflow schema"
done
