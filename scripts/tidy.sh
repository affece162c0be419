#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source of src/, fuzz/ and bench/, in parallel,
# with the release build's compile commands; fails on any finding. Build the release preset first
# (scripts/build.sh release). Usage: scripts/tidy.sh [FILE...] (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
tidy="${CLANG_TIDY:-clang-tidy-14}"
db=build/release/compile_commands.json
command -v "$tidy" >/dev/null || ./scripts/install-deps.sh lint
command -v "$tidy" >/dev/null || { echo "tidy.sh: $tidy is needed (apt-get install clang-tidy)" >&2; exit 1; }
[ -f "$db" ] || { echo "tidy.sh: no $db; run scripts/build.sh release first" >&2; exit 1; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  # The sources the build compiles (a file of several targets once), headers through them.
  mapfile -t files < <(python3 -c '
import json, os, sys
root = os.getcwd() + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path.split("/")[0] in ("src", "fuzz", "bench") and path not in seen:
        seen.add(path)
        print(path)' "$db")
fi

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
# gcc's warning flags in the compile commands that clang does not know are not findings.
status=0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 1 \
  "$tidy" -p build/release --quiet --extra-arg=-Wno-unknown-warning-option >"$out" 2>&1 || status=$?
# A header's finding shows once per source that includes it: print each once.
findings="$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$out" | sort -u || true)"
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
  grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$out" >&2 || true
  echo "tidy.sh: $(printf '%s\n' "$findings" | grep -c . || true) finding(s) in ${#files[@]} files" >&2
  exit 1
fi
echo "tidy.sh: ${#files[@]} files clean"
