#!/usr/bin/env bash
# Records the reference traces that tests/e2e/TraceFixtureTest.cpp compares every build against:
# both levels ridden by the bot, and a three-ride run from a fresh save. Run it only on purpose,
# when a change is meant to change how the game plays, and say why in the commit.
# Usage: scripts/record-traces.sh [path/to/pipeskate] (default: build/release/pipeskate)
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build/release/pipeskate}"
out=tests/e2e/traces
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
record() {
  local name="$1"; shift
  "$binary" --headless --seed 1 --save-dir "$work/$name" --trace "$out/$name.jsonl" "$@" >/dev/null
}
record level1001 --autoplay --until-result --level 1001
record level1002 --autoplay --until-result --level 1002
record rides3 --autoplay --rides 3
echo "recorded: $(ls $out)"
