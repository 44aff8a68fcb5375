#!/usr/bin/env bash
# The developer's quick loop: builds Pellorin with Qt 5 into build/ and runs the cases of its
# suite that need neither Wine nor a Wayland session, side by side. Arguments go to ctest, for
# example -R NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
ctest --test-dir build --output-on-failure -j $((3 * $(nproc))) -LE "wine|desktop" "$@"
