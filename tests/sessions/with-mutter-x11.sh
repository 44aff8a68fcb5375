#!/usr/bin/env bash
# Runs a command in a GNOME session on X11: mutter as the window manager and compositor of an
# Xvfb server of its own (with-xvfb.sh), on a session bus of its own. The command gets the
# session (DISPLAY, DBUS_SESSION_BUS_ADDRESS) and PELLORIN_WINDOW_MANAGER=mutter; it may
# replace mutter with another (mutter --x11 --replace), as the shell's restart does.
set -u
if [ -z "${PELLORIN_ON_XVFB:-}" ]; then
    PELLORIN_ON_XVFB=1 exec "$(dirname "$0")/with-xvfb.sh" "$0" "$@"
fi
unset PELLORIN_ON_XVFB
source "$(dirname "$0")/session-common.sh"

start_bus session
start mutter env DISPLAY="$DISPLAY" mutter --x11 --replace
wait_for_name org.gnome.Mutter.IdleMonitor mutter

export DBUS_SESSION_BUS_ADDRESS="unix:path=$made/session/bus"
export PELLORIN_WINDOW_MANAGER=mutter
"$@"
