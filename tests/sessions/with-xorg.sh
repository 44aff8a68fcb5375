#!/usr/bin/env bash
# Runs a command on an Xorg server of its own whose screens can be switched on and off with
# xrandr: the dummy driver's sixteen outputs, of which DUMMY0 is on (xorg-dummy.conf). It
# takes no virtual terminal (a seat of its own) and no input devices; input comes through
# XTEST, as from Xvfb.
exec "$(dirname "$0")/on-x-server.sh" env -u LD_PRELOAD Xorg -config "$(cd "$(dirname "$0")" && pwd)/xorg-dummy.conf" \
    -configdir @FOLDER@ -seat seat-pellorin -logfile @FOLDER@/xorg.log -noreset -nolisten tcp -- "$@"
