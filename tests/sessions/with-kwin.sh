#!/usr/bin/env bash
# Runs a command in a KDE Plasma Wayland session of its own, without X: KWin on its virtual
# backend with two outputs (of 640x400, or of PELLORIN_OUTPUT_SIZE, for example 2880x1620),
# drawing in software, on a session bus of its own. With --xwayland it runs as Plasma's
# sessions do: it serves X11's programs through Xwayland, which DISPLAY names. Debian's
# kwin_wayland carries a file capability that machines without it refuse to run: a copy of it
# runs, which lacks only the capability (to raise its limits). Its input and screenshot
# interfaces, which KWin grants by a desktop file of the asking program's, are open to all.
# The command gets the session (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS) and
# PELLORIN_COMPOSITOR.
set -u
xwayland=()
if [ "${1:-}" = --xwayland ]; then
    # KWin names the display it chose only to the programs it starts once Xwayland runs. The
    # session runs as another user where the tests run as root, whom Xwayland then lets in.
    xwayland=(--xwayland "sh -c 'xhost +si:localuser:$(id -un) >/dev/null && echo \$DISPLAY >\$XDG_RUNTIME_DIR/x11-display'")
    shift
fi
source "$(dirname "$0")/session-common.sh"

size=${PELLORIN_OUTPUT_SIZE:-640x400}
cp /usr/bin/kwin_wayland "$made/kwin_wayland"
start_bus session
if [ ${#xwayland[@]} != 0 ]; then
    # Held open for reading and writing: opening it waits for no writer, and a read waits for
    # KWin's program, or ends at the bound where KWin never starts it.
    mkfifo -m 600 "$made/session/x11-display"
    chown --reference="$made/session" "$made/session/x11-display"
    exec 3<>"$made/session/x11-display"
fi
start kwin env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$made/kwin_wayland" --virtual --no-lockscreen --width "${size%x*}" --height "${size#*x}" --output-count 2 \
    --socket wayland-0 "${xwayland[@]}" 3<&-
wait_for_name org.kde.KWin kwin
if [ ${#xwayland[@]} != 0 ]; then
    read -r -t 120 session_display <&3
    exec 3<&-
    if [ -z "${session_display:-}" ]; then
        echo "$(basename "$0"): kwin named no X11 display:" >&2
        cat "$made/kwin.log" >&2
        exit 1
    fi
fi

export PELLORIN_COMPOSITOR=kwin
run_command "$@"
