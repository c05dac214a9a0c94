#!/bin/sh
# Signs one Windows file in place with osslsigncode (Authenticode, SHA-256),
# where tools/release was given a certificate: IPADDRTABLE_SIGN_CERT (the
# certificate chain, PEM or DER) and IPADDRTABLE_SIGN_KEY (its private key),
# with IPADDRTABLE_SIGN_PASSWORD_FILE for a key that has a password, and
# IPADDRTABLE_SIGN_TIMESTAMP_URL for a timestamp server. Without a
# certificate it leaves the file as it is, so an unsigned build stays the
# same to the byte. The password is read from its file by osslsigncode,
# never put on a command line.
#
# Usage: sign.sh FILE   (the installer's build runs it on its uninstaller and itself)
set -eu
file=$1
[ -n "${IPADDRTABLE_SIGN_CERT:-}" ] || exit 0
set -- -certs "$IPADDRTABLE_SIGN_CERT" -key "$IPADDRTABLE_SIGN_KEY" -h sha256 -n "IPv4 Address Table" \
  -i https://ipaddrtable.invalid/
[ -z "${IPADDRTABLE_SIGN_PASSWORD_FILE:-}" ] || set -- "$@" -readpass "$IPADDRTABLE_SIGN_PASSWORD_FILE"
[ -z "${IPADDRTABLE_SIGN_TIMESTAMP_URL:-}" ] || set -- "$@" -ts "$IPADDRTABLE_SIGN_TIMESTAMP_URL"
osslsigncode sign "$@" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
