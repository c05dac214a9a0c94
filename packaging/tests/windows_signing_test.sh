#!/usr/bin/env bash
# Signed Windows release files, as tools/release makes them when given a
# certificate: with a throw-away self-signed one whose key has a password,
# the installer, the Windows Installer package, both programs in the zip and
# in the installed folder, and the uninstaller the installer writes each carry
# a signature that osslsigncode
# verifies against that certificate, where the unsigned files carry none.
# Built once more without it, every file is the same to the byte as the
# unsigned one built before: signing leaves nothing behind.
#
# Usage: windows_signing_test.sh   (x86-64; in the prefix $WINEPREFIX; rebuilds
# the release files in build/release-windows-x64, unsigned again at the end)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/checks.sh
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
emulator=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
verified() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >/dev/null 2>&1; }

unsigned=$(tools/release windows-x64)
mkdir "$work/unsigned"
# shellcheck disable=SC2086 # a list of files
cp $unsigned "$work/unsigned/"
printf 'throw-away\n' >"$work/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=ipaddrtable throw-away signer" \
  -keyout "$work/key.pem" -passout file:"$work/password" -out "$work/cert.pem" 2>/dev/null
signed=$(tools/release windows-x64 --sign-cert "$work/cert.pem" --sign-key "$work/key.pem" \
  --sign-password-file "$work/password")
installer=$(grep '\.exe$' <<<"$signed") zip=$(grep '\.zip$' <<<"$signed") msi=$(grep '\.msi$' <<<"$signed")

check "the unsigned installer carries no signature" eval '! verified "$work/unsigned/$(basename "$installer")"'
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
check "the signed and the unsigned Windows Installer package have package codes of their own" \
  eval '[ -n "$(package_code "$msi")" ] && [ "$(package_code "$msi")" != "$(package_code "$work/unsigned/$(basename "$msi")")" ]'
check "the installer is signed" verified "$installer"
check "the Windows Installer package is signed" verified "$msi"
7zz x -o"$work/zip" "$zip" >/dev/null 2>&1 || 7z x -o"$work/zip" "$zip" >/dev/null
for program in ipaddrtable ipaddrtable-cli; do
  check "the zip's $program.exe is signed" verified "$(find "$work/zip" -name "$program.exe")"
done
"$emulator" "$installer" /S '/D=C:\Signed'
wineserver --wait
for file in bin/ipaddrtable.exe bin/ipaddrtable-cli.exe Uninstall.exe; do
  check "the installed $file is signed" verified "$WINEPREFIX/drive_c/Signed/$file"
done
"$emulator" 'C:\Signed\Uninstall.exe' /S
wineserver --wait

for file in $(tools/release windows-x64); do
  check "unsigned again, $(basename "$file") is the same to the byte" cmp -s "$file" "$work/unsigned/$(basename "$file")"
done
finish
