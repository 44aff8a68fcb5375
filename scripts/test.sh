#!/usr/bin/env bash
# Installs what is missing, builds Pellorin for Linux and for Windows and its release
# packages, and runs every test: the suite with the Windows module's and the packages'
# checks, then the suite again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --with-windows
cmake --build build --target package
ctest --test-dir build --output-on-failure -j2
bash scripts/build.sh --sanitize
ctest --test-dir build-sanitize --output-on-failure -j2
