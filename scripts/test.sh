#!/usr/bin/env bash
# Sets everything up, checks the formatting of the sources, builds and runs every test: the whole
# suite with AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors there), then the
# concurrency suites with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/check-format.sh
source scripts/environment.sh

cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)"
ctest --preset test --label-exclude soak
ctest --preset test --label-regex soak

cmake --preset tsan >/dev/null
# One word per suite: with two or more suites a quoted list would name one unknown target.
read -r -a concurrency_targets <<< "$(./scripts/concurrency-targets.sh build/tsan)"
cmake --build --preset tsan -j "$(nproc)" --target "${concurrency_targets[@]}"
ctest --preset tsan
