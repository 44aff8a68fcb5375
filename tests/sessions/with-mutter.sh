#!/usr/bin/env bash
# Runs a command in a GNOME Wayland session of its own, without X: mutter headless with two
# virtual monitors (of 640x400 and 480x320, or both of PELLORIN_OUTPUT_SIZE), drawing in software, on a session bus of its own, with PipeWire for the
# pictures of its monitors. With --shell the compositor is gnome-shell, which also wants a
# system bus (a stand-in of its own here) and starts in its Overview. With --gnome-session it
# runs as GNOME's own sessions do: it serves X11's programs through Xwayland, which DISPLAY
# names, under gnome-session (with no components of its own), which holds the inhibitors of
# the session's programs.
# The command gets the session (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, PIPEWIRE_RUNTIME_DIR)
# and PELLORIN_COMPOSITOR.
set -u
compositor=mutter
x11=--no-x11
case "${1:-}" in
--shell)
    compositor=gnome-shell
    shift
    ;;
--gnome-session)
    x11=
    shift
    ;;
esac
source "$(dirname "$0")/session-common.sh"

start_bus session
[ "$compositor" = gnome-shell ] || [ -z "$x11" ] && start_bus system
start pipewire pipewire
wait_for_socket pipewire-0 pipewire
start wireplumber wireplumber
# Outputs of PELLORIN_OUTPUT_SIZE (for example 2880x1620), both, are scaled as GNOME's
# settings scale them, by fractions too: mutter's experimental feature, read from a settings
# file of the session's own.
monitors=(--virtual-monitor 640x400 --virtual-monitor 480x320)
settings=()
if [ -n "${PELLORIN_OUTPUT_SIZE:-}" ]; then
    monitors=(--virtual-monitor "$PELLORIN_OUTPUT_SIZE" --virtual-monitor "$PELLORIN_OUTPUT_SIZE")
    mkdir -p "$made/home/.config/glib-2.0/settings"
    printf "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n" >"$made/home/.config/glib-2.0/settings/keyfile"
    chown -R --reference="$made/home" "$made/home/.config"
    settings=(env GSETTINGS_BACKEND=keyfile)
fi
start "$compositor" "${settings[@]}" "$compositor" --headless --wayland $x11 "${monitors[@]}"
if [ "$compositor" = gnome-shell ]; then
    # gnome-shell 43 starts ibus-daemon through a fork that runs JavaScript before it execs,
    # which deadlocks now and then where another thread held a lock as it forked; the shell
    # then waits for it for ever, and no client gets an answer. A fork of the shell that has
    # not become another program in three seconds is that one: it is ended (there is no
    # ibus-daemon here to start).
    shell=$(started gnome-shell)
    (
        declare -A seen=()
        while kill -0 "$shell" 2>/dev/null; do
            for fork in $(cat /proc/"$shell"/task/*/children 2>/dev/null); do
                [ "$(readlink "/proc/$fork/exe" 2>/dev/null)" = /usr/bin/gnome-shell ] || continue
                seen[$fork]=$((${seen[$fork]:-0} + 1))
                if [ "${seen[$fork]}" -gt 3 ]; then
                    kill -KILL "$fork" 2>/dev/null && echo "$(basename "$0"): ended gnome-shell's fork $fork, stuck before it ran a program" >&2
                fi
            done
            # Nothing announces a fork that stays stuck: it is known by the time it has been
            # there, looked at each second.
            sleep 1
        done
    ) &
    servers+=($!)
fi
wait_for_name org.gnome.Mutter.ScreenCast "$compositor"
wait_for_name org.gnome.Mutter.RemoteDesktop "$compositor"
# PipeWire carries a stream once its session manager links it.
wait_for_client WirePlumber wireplumber

if [ -z "$x11" ]; then
    mkdir -p "$made/data/gnome-session/sessions" "$made/autostart"
    printf '[GNOME Session]\nName=Pellorin tests\nRequiredComponents=\n' >"$made/data/gnome-session/sessions/pellorin-tests.session"
    start gnome-session env XDG_DATA_DIRS="$made/data:/usr/share" /usr/libexec/gnome-session-binary --builtin \
        --session=pellorin-tests --autostart="$made/autostart" --disable-acceleration-check
    wait_for_name org.gnome.SessionManager gnome-session
    # Xwayland starts at a program's first connection, on the display that mutter names.
    session_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$made/$compositor.log")
    if [ -z "$session_display" ]; then
        echo "$(basename "$0"): $compositor named no X11 display:" >&2
        cat "$made/$compositor.log" >&2
        exit 1
    fi
fi
export PELLORIN_COMPOSITOR=$compositor
run_command "$@"
