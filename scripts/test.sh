#!/usr/bin/env bash
# Installs what is missing, builds Pellorin for Linux and for Windows, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --with-windows
ctest --test-dir build --output-on-failure -j2
