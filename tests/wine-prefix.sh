#!/usr/bin/env bash
# Makes the Wine prefix that each Wine test copies for itself, in FOLDER:
#   wine-prefix.sh FOLDER
set -euo pipefail
folder=$1
rm -rf "$folder" "$folder.log"
export WINEPREFIX=$folder WINEDEBUG=-all
code=0
wine wineboot -i >"$folder.log" 2>&1 || code=$?
wineserver -w
if [ "$code" != 0 ] || [ ! -f "$folder/system.reg" ]; then
    cat "$folder.log" >&2
    echo "wine-prefix.sh: wineboot -i ended with exit code $code" >&2
    exit 1
fi
