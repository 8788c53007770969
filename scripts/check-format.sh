#!/usr/bin/env bash
# Fails, naming each file, when a C++ source or header of the repository is not as clang-format
# (with the repository's .clang-format) would write it. `clang-format -i FILE...` fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (./scripts/setup.sh installs it)" >&2
  exit 2
fi

# The files git tracks or would track (new ones too, deleted ones not); a copy without git
# history checks every source outside the build folders.
list_sources() {
  if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
      while IFS= read -r -d '' file; do
        if [ -f "$file" ]; then
          printf '%s\0' "$file"
        fi
      done
  else
    find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}

# clang-format names every place that differs as "FILE:LINE:COLUMN: error: ..."; one name a file.
status=0
output="$(list_sources | xargs -0 --no-run-if-empty clang-format --dry-run --Werror 2>&1)" ||
  status=$?
violations="$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
  <<< "$output" | sort -u)"

if [ -n "$violations" ]; then
  echo "check-format: not formatted as .clang-format says ($(clang-format --version)):" >&2
  sed 's/^/  /' <<< "$violations" >&2
  echo "check-format: fix them with clang-format -i FILE..." >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "check-format: clang-format failed:" >&2
  echo "$output" >&2
  exit 2
fi
echo "check-format: every C++ file is formatted"
