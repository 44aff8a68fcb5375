#!/usr/bin/env bash
# Runs a command in a Wayland session of its own, without X: sway drawing in software.
# Debian 12's sway can neither switch off nor unplug an output of its headless backend, so the
# session the command sees is a sway nested in a headless one: each of its outputs is a window
# of the outer sway. Closing that window unplugs the output; hiding it stops the output's
# frames, as a monitor that powers down does.
# The command gets the inner session (WAYLAND_DISPLAY, SWAYSOCK, and a session bus of its own:
# DBUS_SESSION_BUS_ADDRESS), PELLORIN_OUTER_SWAYSOCK and PELLORIN_COMPOSITOR.
# sway refuses to run as root: run as root, both run as nobody.
set -u
source "$(dirname "$0")/session-common.sh"

# start_sway NAME BACKEND [WAYLAND_DISPLAY]: a sway whose sockets are in $made/NAME,
# configured by $made/NAME.conf; once it is ready, $ipc names its IPC socket. Once it has
# started, sway runs its configuration's exec, which writes to a fifo that sway itself holds
# open: a sway that dies before that leaves the fifo with nothing in it.
start_sway() {
    mkdir -m 700 "$made/$1"
    mkfifo -m 600 "$made/$1.ready"
    echo "exec echo ready >$made/$1.ready" >>"$made/$1.conf"
    if [ "$(id -u)" = 0 ]; then
        chown nobody "$made/$1" "$made/$1.ready"
    fi
    env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$made/$1" ${3:+WAYLAND_DISPLAY="$3"} \
        WLR_BACKENDS="$2" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${as_user[@]}" sway -c "$made/$1.conf" 3>"$made/$1.ready" >"$made/$1.log" 2>&1 &
    servers+=($!)
    programs+=("$1 $!")
    local ready=
    read -r ready <"$made/$1.ready"
    local socket=("$made/$1"/sway-ipc.*.sock)
    ipc=${socket[0]}
    if [ "$ready" = ready ] && SWAYSOCK="$ipc" swaymsg -t get_outputs >/dev/null 2>&1; then
        return 0
    fi
    echo "$(basename "$0"): sway ($2) could not start:" >&2
    cat "$made/$1.log" >&2
    exit 1
}

cat >"$made/outer.conf" <<'CONF'
xwayland disable
output HEADLESS-1 mode 2560x1600
for_window [app_id="wlroots"] floating enable, border none
CONF
cat >"$made/inner.conf" <<'CONF'
xwayland disable
for_window [app_id="fillwindow"] floating enable
CONF
start_bus session
start_sway outer headless
export PELLORIN_OUTER_SWAYSOCK="$ipc"
start_sway inner wayland "$made/outer/wayland-1"
export SWAYSOCK="$ipc"
export WAYLAND_DISPLAY="$made/inner/wayland-1"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$made/session/bus"
export PELLORIN_COMPOSITOR=sway
run_client "$@"
