# Sourced by the scripts that run a command in a desktop session of its own (with-sway.sh,
# with-mutter.sh, with-kwin.sh): a folder for the session, whose programs run as the user the
# session belongs to (nobody when run as root, as the compositors refuse root), and the
# command run in it as the desktop's own programs would be.
made=$(mktemp -d)
chmod 755 "$made"
servers=()
programs=()
cleanup() {
    for server in "${servers[@]}"; do
        stop "$server"
    done
    rm -rf "$made"
}

# stop PID: ends a program of the session, by force where it has not ended ten seconds after
# being asked: a compositor stuck in its own exit must not hold the session open until the
# test's time is up.
stop() {
    kill "$1" 2>/dev/null || return 0
    (sleep 10 && kill -KILL "$1") >/dev/null 2>&1 &
    local bound=$!
    wait "$1" 2>/dev/null
    kill "$bound" 2>/dev/null
}
trap cleanup EXIT

as_user=()
mkdir -m 700 "$made/session" "$made/home" "$made/runtime" "$made/config"
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    chown nobody "$made/session" "$made/home"
fi

# A command of the session's user, in the session, is this followed by the command.
as_session_user=(env -i PATH=/usr/bin:/bin HOME="$made/home" XDG_RUNTIME_DIR="$made/session"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$made/session/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$made/session/system-bus"
    "${as_user[@]}")

# start_bus session|system: a message bus of the session's user, which the command, whoever
# runs it, may use as the desktop's programs do.
start_bus() {
    local socket=bus
    [ "$1" = system ] && socket=system-bus
    cat >"$made/$1-bus.conf" <<CONF
<busconfig>
  <type>$1</type>
  <listen>unix:path=$made/session/$socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    local pid
    pid=$("${as_session_user[@]}" dbus-daemon --config-file="$made/$1-bus.conf" --fork --print-pid) || {
        echo "$(basename "$0"): the $1 bus could not start" >&2
        exit 1
    }
    servers+=("$pid")
}

# start NAME COMMAND...: a program of the session in the background, its output in NAME.log.
start() {
    local name=$1
    shift
    "${as_session_user[@]}" "$@" >"$made/$name.log" 2>&1 &
    servers+=($!)
    programs+=("$name $!")
}

# wait_for_name NAME SERVER: waits until a program of the session has taken the name on the
# session bus, as the server (named as started) does once it is ready.
wait_for_name() {
    if ! "${as_session_user[@]}" gdbus wait --session --timeout 120 "$1" >/dev/null 2>&1; then
        echo "$(basename "$0"): $2 did not take $1:" >&2
        cat "$made/$2.log" >&2
        exit 1
    fi
}

# wait_for_socket NAME SERVER: waits until the server has made its socket in the session's
# runtime folder.
wait_for_socket() {
    for _ in $(seq 1200); do
        [ -S "$made/session/$1" ] && return 0
        kill -0 "$(started "$2")" 2>/dev/null || break
        sleep 0.1
    done
    echo "$(basename "$0"): $2 made no socket $1:" >&2
    cat "$made/$2.log" >&2
    exit 1
}

# wait_for_client NAME SERVER: waits until PipeWire counts the server among its clients under
# that name.
wait_for_client() {
    for _ in $(seq 1200); do
        # pw-cli waits for an answer as long as PipeWire gives none.
        PIPEWIRE_RUNTIME_DIR="$made/session" timeout 10 pw-cli ls Client 2>/dev/null | grep -q "application.name = \"$1\"" && return 0
        kill -0 "$(started "$2")" 2>/dev/null || break
        sleep 0.1
    done
    echo "$(basename "$0"): $2 did not come to PipeWire:" >&2
    cat "$made/$2.log" >&2
    exit 1
}

# started NAME: the process of the program started under that name.
started() {
    local program name pid
    for program in "${programs[@]}"; do
        read -r name pid <<<"$program"
        [ "$name" = "$1" ] && echo "$pid"
    done
}

# run_command COMMAND...: the command in the session, as a program the user starts there.
run_command() {
    export WAYLAND_DISPLAY="$made/session/wayland-0"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$made/session/bus"
    export PIPEWIRE_RUNTIME_DIR="$made/session"
    run_client "$@"
}

# run_client COMMAND...: the command as a Wayland client of the compositor that
# WAYLAND_DISPLAY names, with a runtime folder and settings of its own. A command that fails
# is followed by whether each program of the session still runs and the end of what it said,
# to tell a fault of the session from one of the command's.
run_client() {
    export QT_QPA_PLATFORM=wayland
    export XDG_RUNTIME_DIR="$made/runtime"
    # Settings a user of this machine saved are not the tests' business.
    export XDG_CONFIG_HOME="$made/config"
    # A session with Xwayland names its display in session_display.
    if [ -n "${session_display:-}" ]; then
        export DISPLAY=$session_display
    else
        unset DISPLAY
    fi
    "$@"
    local status=$?
    if [ "$status" != 0 ]; then
        local program name pid state
        for program in "${programs[@]}"; do
            read -r name pid <<<"$program"
            state="has ended"
            kill -0 "$pid" 2>/dev/null && state="still runs"
            echo "$(basename "$0"): $name $state; the end of what it said:" >&2
            tail -n 30 "$made/$name.log" >&2
        done
    fi
    exit "$status"
}
