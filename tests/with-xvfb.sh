#!/usr/bin/env bash
# Runs a command on an X server of its own, so that tests can run side by side: two small
# screens of different sizes joined by Xinerama (which is how Qt is shown more than one
# screen; Xvfb puts both at the origin), with GLX. PELLORIN_SCREENS replaces the screens,
# for example with "-screen 0 1920x1080x24" for the benchmark.
set -u
fifo=$(mktemp -u)
mkfifo "$fifo"
env -u LD_PRELOAD Xvfb -displayfd 3 -nolisten tcp -noreset +xinerama -extension RANDR \
    ${PELLORIN_SCREENS:--screen 0 320x240x24 -screen 1 240x160x24} \
    3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
read -r display <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
"$@"
