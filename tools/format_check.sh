#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as the repository's .clang-format says;
# lists the files that differ and exits 1 when there are any. `clang-format -i FILE` mends one.
#
#   tools/format_check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "format check: clang-format is not installed" >&2; exit 1; }
differ=()
while IFS= read -r -d '' file; do
  clang-format --style=file "$file" | cmp -s - "$file" || differ+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')
if ((${#differ[@]})); then
  printf 'format check: differs from .clang-format: %s\n' "${differ[@]}"
  echo "format check: ${#differ[@]} files differ (clang-format -i FILE...)"
  exit 1
fi
echo "format check: every C++ file is formatted"
