#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and fuzzes one.
# Usage: scripts/fuzz.sh content|taps|save SECONDS [libFuzzer options...]
# The corpus is fuzz/corpus/TARGET; new inputs go to build/fuzz/corpus/TARGET, findings (crash-*,
# leak-*, timeout-*) to build/fuzz/findings/TARGET. Add a finding to fuzz/corpus/TARGET once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: scripts/fuzz.sh content|taps|save SECONDS}"
seconds="${2:?usage: scripts/fuzz.sh content|taps|save SECONDS}"
shift 2
case "$target" in content | taps | save) ;; *) echo "fuzz.sh: no target \"$target\" (content, taps, save)" >&2; exit 2 ;; esac
./scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2; exit 1; }
source scripts/env.sh
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPIPESKATE_FUZZ=ON -DPIPESKATE_TESTS=OFF -DPIPESKATE_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$JOBS" --target "fuzz_$target"
work="build/fuzz/corpus/$target"
findings="build/fuzz/findings/$target"
mkdir -p "$work" "$findings"
export SDL_AUDIODRIVER=dummy UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec "build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
  -artifact_prefix="$findings/" -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$@"
