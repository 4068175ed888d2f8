#!/usr/bin/env bash
# Checks that every C++ source of the tree (tracked, or new and not ignored) follows .clang-format (the test command runs this);
# with --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | sort -u)
if [ "${1:-}" = "--fix" ]; then
  echo "$files" | xargs clang-format -i
  exit 0
fi
if echo "$files" | xargs clang-format --dry-run --Werror 2> /tmp/belladora-format.$$; then
  rm -f /tmp/belladora-format.$$
  echo "format: $(echo "$files" | wc -l) files follow .clang-format"
else
  head -n 40 /tmp/belladora-format.$$ >&2
  rm -f /tmp/belladora-format.$$
  echo "format: files above differ from .clang-format (bash tools/format.sh --fix)" >&2
  exit 1
fi
