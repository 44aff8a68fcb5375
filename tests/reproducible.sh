#!/usr/bin/env bash
# Builds the release of one commit twice, in two folders of different names, at two
# different times and under two umasks, and checks that every file of it is the same byte for
# byte; where two differ, diffoscope says where:
#   tests/reproducible.sh [COMMIT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
commit=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The Windows build finds the static Qt beside the checkout.
ln -s "$(cd "$here/../shared" && pwd)" "$work/shared"
for build in "first 022" "second-build-folder 077"; do
    read -r folder mask <<<"$build"
    git clone -q "$here" "$work/$folder"
    git -C "$work/$folder" checkout -q "$commit"
    (umask "$mask" && cd "$work/$folder" && bash scripts/release.sh >/dev/null)
done
status=0
# The dialog's build line names the commit's day, whatever day it was built on.
day=$(LC_ALL=C date -u -d "@$(git -C "$here" log -1 --format=%ct "$commit")" '+%b %e %Y')
if ! strings -e l "$work/first/build/Pellorin" | grep -qx "$day"; then
    echo "reproducible.sh: the program's build date is not the commit's ($day)" >&2
    status=1
fi
while read -r sum file; do
    if ! cmp -s "$work/first/release/$file" "$work/second-build-folder/release/$file"; then
        echo "reproducible.sh: $file differs" >&2
        diffoscope --text - "$work/first/release/$file" "$work/second-build-folder/release/$file" | head -n 200 >&2 || true
        status=1
    fi
done <"$work/first/release/SHA256SUMS"
cmp "$work/first/release/SHA256SUMS" "$work/second-build-folder/release/SHA256SUMS" || status=1
[ $status = 0 ] && echo "reproducible.sh: both builds of $(git -C "$here" rev-parse --short "$commit") are the same:" && cat "$work/first/release/SHA256SUMS"
exit $status
