#!/usr/bin/env bash
# Builds the game (release) and plays it; any arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh release >&2
source scripts/env.sh
exec ./build/release/pipeskate "$@"
