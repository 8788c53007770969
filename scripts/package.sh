#!/usr/bin/env bash
# Builds the Debian package build/package/pellora_<version>_amd64.deb from a release build
# (the `package` preset) and prints its path. Install it with `sudo apt-get install ./FILE.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
source scripts/environment.sh

cmake --preset package >/dev/null
cmake --build --preset package -j "$(nproc)"
cd build/package
cpack -G DEB >/dev/null
ls "$PWD"/pellora_*_amd64.deb
