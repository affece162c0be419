#!/usr/bin/env bash
# Installs what is missing, then configures and builds one preset (default: release).
# Usage: scripts/build.sh [release|debug|asan] [extra cmake -D options...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
./scripts/install-deps.sh
source scripts/env.sh
cmake --preset "$preset" -DPIPESKATE_WERROR="${PIPESKATE_WERROR:-ON}" "$@" >/dev/null
cmake --build --preset "$preset" -j "$JOBS"
