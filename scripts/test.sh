#!/usr/bin/env bash
# Builds and runs every test. Usage: scripts/test.sh [release|debug|asan] (default: release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
./scripts/build.sh "$preset"
source scripts/env.sh
# Picture tests fail instead of skipping when no GL context can be had (install-deps installs Mesa).
export PIPESKATE_NEED_GL=1
ctest --preset "$preset" -j "$JOBS" --timeout 600
