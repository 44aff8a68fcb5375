#!/usr/bin/env bash
# Runs a command on an X server of its own, so that tests can run side by side: two small
# screens of different sizes joined by Xinerama (which is how Qt is shown more than one
# screen; Xvfb puts both at the origin), with GLX. PELLORIN_SCREENS replaces the screens,
# for example with "-screen 0 1920x1080x24" for the benchmark; PELLORIN_XVFB_OPTIONS adds
# options, for example "-extension GLX" for a server without OpenGL.
set -u
made=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$made"
}
trap cleanup EXIT
mkfifo "$made/display"
env -u LD_PRELOAD Xvfb -displayfd 3 -nolisten tcp -noreset +xinerama -extension RANDR \
    ${PELLORIN_SCREENS:--screen 0 320x240x24 -screen 1 240x160x24} ${PELLORIN_XVFB_OPTIONS:-} \
    3>"$made/display" 2>"$made/xvfb.log" &
xvfb=$!
# The server writes its display number once it listens, or dies without a word on the fifo.
display=
read -r display <"$made/display"
if [ -z "$display" ]; then
    echo "with-xvfb.sh: Xvfb could not start:" >&2
    cat "$made/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
# The benchmark counts the server's work with the programs'.
export PELLORIN_XSERVER_PID=$xvfb
# Settings a user of this machine saved are not the tests' business.
mkdir "$made/config"
export XDG_CONFIG_HOME="$made/config"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$made/runtime"
    export XDG_RUNTIME_DIR="$made/runtime"
fi
"$@"
