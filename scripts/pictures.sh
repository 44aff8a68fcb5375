#!/usr/bin/env bash
# Makes the README's pictures from the real program on a virtual X server, so that they can be
# made again whenever the scene or the dialog changes: the saver on a screen of 640x400 and
# the settings dialog with its live scene, as doc/saver.png and doc/settings.png. The
# program runs from a folder of its own, with the settings a new user has.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
mkdir -p doc
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp build/Pellorin "$folder/"
PELLORIN_SCREENS="-screen 0 640x400x24" tests/sessions/with-xvfb.sh bash -c '
    set -euo pipefail
    # take FILE WINDOW-NAME COMMAND...: once the window shows, the sticks are given three
    # seconds to spread from the column they start on, and the window is taken.
    take() {
        "${@:3}" &
        program=$!
        window=
        for _ in $(seq 600); do
            window=$(xwininfo -root -tree | awk -v name="$2" "\$2 == name && \$0 !~ / 1x1\\+/ { print \$1; exit }")
            [ -n "$window" ] && break
            sleep 0.1
        done
        [ -n "$window" ] || { echo "pictures.sh: no window $2" >&2; exit 1; }
        sleep 3
        xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 >"$1"
        kill "$program"
        wait "$program" || true
    }
    take doc/saver.png "\"Pellorin\":" "$0/Pellorin" /s
    take doc/settings.png "\"Settings\":" "$0/Pellorin"
' "$folder"
ls -l doc/saver.png doc/settings.png
