#!/usr/bin/env bash
# Runs a command in a KDE Plasma Wayland session of its own, without X: KWin on its virtual
# backend with two outputs (of 640x400, or of PELLORIN_OUTPUT_SIZE, for example 2880x1620),
# drawing in software, on a session bus of its own. Debian's
# kwin_wayland carries a file capability that machines without it refuse to run: a copy of it
# runs, which lacks only the capability (to raise its limits). Its input and screenshot
# interfaces, which KWin grants by a desktop file of the asking program's, are open to all.
# The command gets the session (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS) and
# PELLORIN_COMPOSITOR.
set -u
source "$(dirname "$0")/session-common.sh"

size=${PELLORIN_OUTPUT_SIZE:-640x400}
cp /usr/bin/kwin_wayland "$made/kwin_wayland"
start_bus session
start kwin env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$made/kwin_wayland" --virtual --no-lockscreen --width "${size%x*}" --height "${size#*x}" --output-count 2 --socket wayland-0
wait_for_name org.kde.KWin kwin

export PELLORIN_COMPOSITOR=kwin
run_command "$@"
