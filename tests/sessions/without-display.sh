#!/usr/bin/env bash
# Runs a command with no display at all, for tests of what must work without one, and with
# a configuration folder of its own: settings a user of this machine saved are not the
# tests' business.
set -u
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir "$made/config"
export XDG_CONFIG_HOME="$made/config"
"$@"
