#!/usr/bin/env bash
# Runs a command as root on a new Debian 12 machine, made for the run and removed after it:
#   fresh-debian.sh [COMMAND...]        (default: bash scripts/test.sh)
# The machine is a root made with debootstrap from the Debian archive that this machine's apt
# uses, holding nothing but Debian's minimal base; this checkout's commit (not its work tree)
# is cloned into it at /src/main, with ../shared beside it at /src/shared, read-only. Nothing
# installed here by hand is seen there, so a step that the README's commands lack fails
# there. Downloaded packages are kept between runs in PELLORIN_PACKAGE_CACHE (default
# /var/cache/pellorin-fresh-debian); every package is still installed afresh. Needs root.
set -euo pipefail
[ $# -gt 0 ] || set -- bash scripts/test.sh
me=$(basename "$0")
[ "$(id -u)" = 0 ] || { echo "$me: run as root: it makes a Debian root and mounts into it" >&2; exit 1; }
project=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$project" rev-parse HEAD)
shared=$(realpath "$project/../shared")
cache=${PELLORIN_PACKAGE_CACHE:-/var/cache/pellorin-fresh-debian}
suite=bookworm

# The archive's entries of this machine's apt sources as one-line entries ("URI SUITE"), from
# both formats: deb822 stanzas in sources.list.d/*.sources and lines of *.list files.
debian_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
            { types = uris = suites = ""
              for (i = 1; i <= NF; i++) {
                  if ($i ~ /^Types:/) types = $i; else if ($i ~ /^URIs:/) uris = $i; else if ($i ~ /^Suites:/) suites = $i
              }
              if (types !~ /(^|[ \t])deb([ \t]|$)/) next
              n = split(substr(uris, 6), u, /[ \t]+/); m = split(substr(suites, 8), s, /[ \t]+/)
              for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) if (u[i] != "" && s[j] != "") print u[i], s[j] }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -E 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" { print $2, $3 }'
    done
    return 0
}
sources=$(debian_sources | awk -v suite="$suite" '$2 == suite || $2 == suite "-updates" || $2 == suite "-security"' | sort -u)
mirror=$(awk -v suite="$suite" '$2 == suite { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || { echo "$me: this machine's apt sources name no archive of Debian $suite" >&2; exit 1; }

command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
}
mkdir -p "$cache/debootstrap" "$cache/apt"
work=$(mktemp -d /var/tmp/pellorin-fresh-debian.XXXXXX)
root=$work/root
mounted=()
mount_in_root() {
    mount "$@"
    mounted+=("${@: -1}")
}
# However the run ends: what is left running in the root is ended, everything mounted is
# unmounted, and the root is removed only once nothing is mounted in it any more.
cleanup() {
    local status=$? pid i
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" || true
    done
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "$me: $work is kept: these are still mounted in it:" >&2
        findmnt -rn -o TARGET | grep "^$root/" >&2
        status=1
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started=$(date +%s)
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    echo "$me: debootstrap failed" >&2
    exit 1
}
# The same suites as this machine's, so that the same versions install; nothing else of its
# sources (other vendors' archives need keys that a new machine lacks).
rm -f "$root/etc/apt/sources.list"
while read -r uri name; do
    echo "deb $uri $name main"
done <<<"$sources" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone -q --no-checkout "$project" "$root/src/main"
git -C "$root/src/main" checkout -q --detach "$commit"
mkdir -p "$root/src/shared"

mount_in_root --bind "$shared" "$root/src/shared"
mount -o remount,bind,ro "$root/src/shared"
mount_in_root -t proc proc "$root/proc"
mount_in_root -t sysfs sysfs "$root/sys"
mount_in_root --rbind /dev "$root/dev"
# Nothing mounted in the root reaches this machine's own /dev.
mount --make-rslave "$root/dev"
mount_in_root -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount_in_root -t tmpfs -o mode=755 tmpfs "$root/run"
mount_in_root --bind "$cache/apt" "$root/var/cache/apt/archives"
echo "$me: Debian $suite from $mirror ready in $(($(date +%s) - started)) s; running '$*' on $commit"

code=0
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'cd /src/main && exec "$@"' "$me" "$@" </dev/null || code=$?
echo "$me: '$*' ended with exit code $code after $(($(date +%s) - started)) s"
exit "$code"
