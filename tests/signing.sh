#!/usr/bin/env bash
# Builds the Windows module and its installer signed with a throwaway certificate into
# FOLDER/build, and checks both signatures against it; the Wine tests then run the signed files:
#   signing.sh SOURCE FOLDER
set -euo pipefail
source=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder/certificate"
cd "$folder/certificate"

# A certificate authority of the test's own, and a code signing certificate from it.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Pellorin test authority" \
    -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign \
    -keyout authority.key -out authority.pem 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=Pellorin test publisher" -keyout publisher.key -out publisher.csr 2>/dev/null
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' > publisher.ext
openssl x509 -req -in publisher.csr -CA authority.pem -CAkey authority.key -CAcreateserial -days 2 \
    -extfile publisher.ext -out publisher.pem 2>/dev/null
export PELLORIN_SIGN_PASSWORD="a password with spaces"
openssl pkcs12 -export -inkey publisher.key -in publisher.pem -passout env:PELLORIN_SIGN_PASSWORD -out publisher.p12

cmake -S "$source" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64.cmake" -DPELLORIN_SIGN_PKCS12="$folder/certificate/publisher.p12" >/dev/null
cmake --build "$folder/build" --target all package >/dev/null

module="$folder/build/Pellorin.scr"
installer=$(ls "$folder"/build/Pellorin-*-win64.exe)
for file in "$module" "$installer"; do
    osslsigncode verify -CAfile authority.pem -in "$file" >"$file.verify" 2>&1 || {
        cat "$file.verify" >&2
        echo "signing.sh: the signature of $file does not verify" >&2
        exit 1
    }
    grep -q "Pellorin test publisher" "$file.verify" || {
        echo "signing.sh: $file is not signed by the test's publisher" >&2
        exit 1
    }
done
# An unsigned file does not verify: the check above can fail.
if osslsigncode verify -CAfile authority.pem -in "$folder/build/tests/programs/windows/winpane.exe" >/dev/null 2>&1; then
    echo "signing.sh: an unsigned program verified" >&2
    exit 1
fi
