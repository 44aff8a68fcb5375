#!/usr/bin/env bash
# Installs what is missing, builds Pellorin and starts it with the given arguments
# (default /s, the full-screen saver), in the X11 or Wayland session it is run from; without
# either it runs on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
[ $# -gt 0 ] || set -- /s
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/Pellorin "$@"
fi
echo "No display: running on a virtual X server (press Ctrl+C to stop)."
exec tests/sessions/with-xvfb.sh build/Pellorin "$@"
