#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own: two small screens of different sizes joined by
# Xinerama (which is how Qt is shown more than one screen; Xvfb puts both at the origin),
# with GLX. PELLORIN_SCREENS replaces the screens, for example with "-screen 0 1920x1080x24"
# for the benchmark; PELLORIN_XVFB_OPTIONS adds options, for example "-extension GLX" for a
# server without OpenGL.
exec "$(dirname "$0")/on-x-server.sh" env -u LD_PRELOAD Xvfb -nolisten tcp -noreset +xinerama -extension RANDR \
    ${PELLORIN_SCREENS:--screen 0 320x240x24 -screen 1 240x160x24} ${PELLORIN_XVFB_OPTIONS:-} -- "$@"
