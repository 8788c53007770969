#!/usr/bin/env bash
# Sets everything up, builds and runs every test: the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the concurrency suites with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
source scripts/environment.sh

cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)"
ctest --preset test

cmake --preset tsan >/dev/null
read -ra concurrency_targets <<<"$(./scripts/concurrency-targets.sh)"
cmake --build --preset tsan -j "$(nproc)" --target "${concurrency_targets[@]}"
ctest --preset tsan
