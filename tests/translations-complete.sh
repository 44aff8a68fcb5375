#!/usr/bin/env bash
# Fails where a language's translations lack a text of the sources, or leave one unfinished:
#   translations-complete.sh SOURCE
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for file in "$source"/translations/pellorin_*.ts; do
    copy="$work/$(basename "$file")"
    cp "$file" "$copy"
    (cd "$source" && /usr/lib/qt5/bin/lupdate -silent -no-obsolete -locations none ui app -ts "$copy")
    if grep -q 'type="unfinished"' "$copy"; then
        echo "$(basename "$file"): unfinished or missing:" >&2
        grep -B3 'type="unfinished"' "$copy" | grep '<source>' >&2
        status=1
    fi
done
exit "$status"
