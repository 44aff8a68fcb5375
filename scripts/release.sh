#!/usr/bin/env bash
# Builds a release of this checkout into release/: the Windows module and its installer, the
# Debian packages for Qt 5 and for Qt 6, and SHA256SUMS of them all. Each file carries the
# commit's date (see source-date.sh), so the same commit gives the same bytes wherever and whenever
# it is built. The Windows files are signed where PELLORIN_SIGN_PKCS12 names a certificate
# (see build.sh and the README).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/source-date.sh
bash scripts/build.sh --with-windows
cmake --build build --target package
bash scripts/build.sh --qt6
cmake --build build-qt6 --target package

version=$(sed -n 's/^project(Pellorin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
rm -rf release
mkdir -p release/qt5 release/qt6
cp build-windows/Pellorin.scr "build-windows/Pellorin-$version-win64.exe" release/
cp build/pellorin_"$version"_*.deb release/qt5/
cp build-qt6/pellorin_"$version"_*.deb release/qt6/
cd release
find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs sha256sum > SHA256SUMS
cat SHA256SUMS
