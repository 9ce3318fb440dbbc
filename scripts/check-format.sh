#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format
# makes of it under .clang-format; prints each difference. Changes nothing.
#   scripts/check-format.sh            every source under src, tests, bench, fuzz
#   scripts/check-format.sh FILE...    only these files
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh test installs it)" >&2; exit 1; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*' 'tests/*' 'bench/*' 'fuzz/*' \
    | grep -E '\.(cpp|h|hpp|cc)$')
fi
[ ${#files[@]} -gt 0 ] || { echo "no sources to check" >&2; exit 1; }
status=0
clang-format --dry-run -Werror --style=file "${files[@]}" || status=$?
if [ $status -ne 0 ]; then
  echo "Some sources are not formatted; clang-format -i <file> formats one." >&2
else
  echo "All ${#files[@]} sources are formatted."
fi
exit $status
