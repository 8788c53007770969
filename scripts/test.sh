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
# One word per suite: several suites hold concurrency tests.
# shellcheck disable=SC2046
cmake --build --preset tsan -j "$(nproc)" --target $(./scripts/concurrency-targets.sh build/tsan)
ctest --preset tsan
