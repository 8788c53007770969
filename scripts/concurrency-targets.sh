#!/usr/bin/env bash
# Prints the test executables that hold concurrency tests (files named *ConcurrencyTest.cpp),
# so that the ThreadSanitizer build compiles only those.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
while IFS= read -r file; do
  dir=$(dirname "${file#tests/}")
  targets+=("pellora_${dir//\//_}_tests")
done < <(find tests -name '*ConcurrencyTest.cpp' | sort)
printf '%s\n' "${targets[@]}" | sort -u | paste -sd' ' -
