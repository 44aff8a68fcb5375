#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own with GLX, showing Qt two small screens of
# different sizes. Qt 5 is shown them as two X screens joined by Xinerama (Xvfb puts both at
# the origin); Qt 6 (PELLORIN_QT_VERSION=6) reads RandR's monitors instead, so it is shown
# one X screen split into two monitors side by side. PELLORIN_SCREENS replaces the screens,
# for example with "-screen 0 1920x1080x24" for the benchmark; PELLORIN_XVFB_OPTIONS adds
# options, for example "-extension GLX" for a server without OpenGL.
here="$(dirname "$0")"
if [ "${PELLORIN_QT_VERSION:-5}" = 6 ]; then
    exec "$here/on-x-server.sh" env -u LD_PRELOAD Xvfb -nolisten tcp -noreset \
        ${PELLORIN_SCREENS:--screen 0 560x240x24} ${PELLORIN_XVFB_OPTIONS:-} -- \
        bash -c '[ -n "${PELLORIN_SCREENS:-}" ] || {
            xrandr --setmonitor first 320/81x240/61+0+0 screen && xrandr --setmonitor second 240/61x160/41+320+0 none
        } >/dev/null || exit 1
        exec "$@"' with-xvfb.sh "$@"
fi
exec "$here/on-x-server.sh" env -u LD_PRELOAD Xvfb -nolisten tcp -noreset +xinerama -extension RANDR \
    ${PELLORIN_SCREENS:--screen 0 320x240x24 -screen 1 240x160x24} ${PELLORIN_XVFB_OPTIONS:-} -- "$@"
