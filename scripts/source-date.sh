# Sourced by the build scripts: every date that reaches a built file is the commit's, so that
# a commit built anywhere and at any time gives the same bytes; a date given from outside is
# kept.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --verify -q HEAD >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi
