#!/usr/bin/env bash
# Runs a command on an X server of its own, so that tests can run side by side:
#   on-x-server.sh SERVER [ARGUMENT...] -- COMMAND [ARGUMENT...]
# The server is started with -displayfd; @FOLDER@ in its arguments stands for a folder of
# this run's own, which goes with it.
set -u
made=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$made"
}
trap cleanup EXIT
command=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    command+=("${1//@FOLDER@/$made}")
    shift
done
shift
mkfifo "$made/display"
"${command[@]}" -displayfd 3 3>"$made/display" 2>"$made/server.log" &
server=$!
# The server writes its display number once it listens, or dies without a word on the fifo.
display=
read -r display <"$made/display"
if [ -z "$display" ]; then
    echo "on-x-server.sh: ${command[0]} could not start:" >&2
    cat "$made/server.log" >&2
    exit 1
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
# Settings a user of this machine saved are not the tests' business.
mkdir "$made/config"
export XDG_CONFIG_HOME="$made/config"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$made/runtime"
    export XDG_RUNTIME_DIR="$made/runtime"
fi
"$@"
