#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode:
#   sign.sh PKCS12 FILE [TIME_STAMP_URL]
# The certificate's password comes from PELLORIN_SIGN_PASSWORD and reaches osslsigncode
# through a pipe: no command line that other users can read carries it.
set -euo pipefail
pkcs12=$1
file=$2
timestamp=${3:-}
options=(-pkcs12 "$pkcs12" -readpass /dev/stdin -h sha256 -n Pellorin)
if [ -n "$timestamp" ]; then
    options+=(-ts "$timestamp")
fi
signed="$file.signed"
rm -f "$signed"
trap 'rm -f "$signed"' EXIT
printf '%s\n' "${PELLORIN_SIGN_PASSWORD-}" | osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >/dev/null
mv "$signed" "$file"
