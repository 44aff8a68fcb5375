#!/usr/bin/env bash
# Runs a command in a GNOME Wayland session of its own, without X: mutter headless with two
# virtual monitors, drawing in software, on a session bus of its own, with PipeWire for the
# pictures of its monitors. With --shell the compositor is gnome-shell, which also wants a
# system bus (a stand-in of its own here) and starts in its Overview.
# The command gets the session (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, PIPEWIRE_RUNTIME_DIR)
# and PELLORIN_COMPOSITOR.
set -u
compositor=mutter
if [ "${1:-}" = --shell ]; then
    compositor=gnome-shell
    shift
fi
source "$(dirname "$0")/session-common.sh"

start_bus session
[ "$compositor" = gnome-shell ] && start_bus system
start pipewire pipewire
wait_for_socket pipewire-0 pipewire
start wireplumber wireplumber
start "$compositor" "$compositor" --headless --wayland --no-x11 --virtual-monitor 640x400 --virtual-monitor 480x320
wait_for_name org.gnome.Mutter.ScreenCast "$compositor"
wait_for_name org.gnome.Mutter.RemoteDesktop "$compositor"
# PipeWire carries a stream once its session manager links it.
wait_for_client WirePlumber wireplumber

export PELLORIN_COMPOSITOR=$compositor
run_command "$@"
