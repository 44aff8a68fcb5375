#!/usr/bin/env bash
# Installs what is missing, builds Pellorin for Linux and for Windows, and runs every test:
# the suite with Qt 5, which first makes the release packages from this build and checks them
# with the Windows module; the suite with Qt 6, its package included; then the suite with
# Qt 5 again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests spend most of their time waiting for windows, frames and other processes: three
# at a time on each core the run may use keep the cores busy.
jobs=$((3 * $(nproc)))
bash scripts/install-deps.sh
bash scripts/build.sh --with-windows
ctest --test-dir build --output-on-failure -j "$jobs"
bash scripts/build.sh --qt6
ctest --test-dir build-qt6 --output-on-failure -j "$jobs"
bash scripts/build.sh --sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
