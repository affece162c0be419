#!/usr/bin/env bash
# Fails, listing them, when any C++ file under src/ tests/ bench/ fuzz/ differs from .clang-format.
# Usage: scripts/check-format.sh [FILE...] (default: all of them). Fix one with clang-format-14 -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format-14}"
command -v "$format" >/dev/null || ./scripts/install-deps.sh lint
command -v "$format" >/dev/null || { echo "check-format.sh: $format is needed (apt-get install clang-format)" >&2; exit 1; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
fi
differ=()
for file in "${files[@]}"; do
  "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || differ+=("$file")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format.sh: ${#differ[@]} of ${#files[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files formatted"
