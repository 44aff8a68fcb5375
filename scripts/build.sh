#!/usr/bin/env bash
# Builds Pellorin and its tests into build/. With the argument --with-windows it first
# cross-builds the Windows module into build-windows/ and adds its tests to the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=()
if [ "${1:-}" = --with-windows ]; then
    cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
    cmake --build build-windows
    windows=(-DPELLORIN_WINDOWS_BUILD="$PWD/build-windows")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${windows[@]}"
cmake --build build
