#!/usr/bin/env bash
# Builds Pellorin and its tests with Qt 5 into build/.
#   --with-windows  first cross-builds the Windows module and its installer into
#                   build-windows/ and adds their checks and Wine runs to the tests in build/
#   --qt6           builds instead with Qt 6 into build-qt6/
#   --sanitize      builds instead into build-sanitize/, with AddressSanitizer (leaks
#                   included) and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/source-date.sh
folder=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
usage() {
    echo "usage: $0 [--with-windows | --qt6 | --sanitize]" >&2
    exit 2
}
[ $# -le 1 ] || usage
case "${1:-}" in
--with-windows)
    # Signed where PELLORIN_SIGN_PKCS12 names a certificate (see the README).
    signing=()
    if [ -n "${PELLORIN_SIGN_PKCS12:-}" ]; then
        signing=(-DPELLORIN_SIGN_PKCS12="$PELLORIN_SIGN_PKCS12" -DPELLORIN_SIGN_TIMESTAMP="${PELLORIN_SIGN_TIMESTAMP:-}")
    fi
    cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake "${signing[@]}"
    cmake --build build-windows
    cmake --build build-windows --target package
    options+=(-DPELLORIN_WINDOWS_BUILD="$PWD/build-windows")
    ;;
--qt6)
    folder=build-qt6
    options+=(-DPELLORIN_QT_VERSION=6)
    ;;
--sanitize)
    folder=build-sanitize
    options+=(-DPELLORIN_SANITIZE=ON)
    ;;
"")
    ;;
*)
    usage
    ;;
esac
cmake -S . -B "$folder" -G Ninja "${options[@]}"
cmake --build "$folder"
