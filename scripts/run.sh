#!/usr/bin/env bash
# Sets everything up, builds the product and runs it on this user's own files.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
source scripts/environment.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

inspect=build/release/tools/pellora-inspect
echo "== Menu bar items the system remembers"
"$inspect" menubar-entries
echo "== Layout in effect"
"$inspect" layout
echo "== Items as Pellora lists them"
"$inspect" items
