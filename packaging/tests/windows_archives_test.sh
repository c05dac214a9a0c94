#!/usr/bin/env bash
# What a Windows installer and portable zip hold, read without running them:
# both programs, each the same as the build's once stripped as a release
# strips it, and the licence (in the installer under the names it first
# writes them as, beside their places: FILE.new); and the installer's script
# offers no "Run" on its finish page, which would start the program
# elevated.
#
# Usage: windows_archives_test.sh RELEASE-FILES-FOLDER BUILD-FOLDER i686|x86_64
set -euo pipefail
files=$1 build=$2 arch=$3
# As tools/release has it, for strip stamps the files it writes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../tools/checks.sh"
# Debian's 7zip names its program 7zz up to Debian 12 and 7z from Debian 13.
seven_zip=$(command -v 7zz || command -v 7z)
for program in ipaddrtable ipaddrtable-cli; do
  "$arch-w64-mingw32-strip" -o "$work/$program.exe" "$build/$(test "$program" = ipaddrtable && echo app || echo cli)/$program.exe"
done
for archive in "$files"/*.exe "$files"/*.zip; do
  name=$(basename "$archive")
  "$seven_zip" l "$archive" | awk '/^-----/ { listing = !listing; next } listing { print "     " $NF }'
  rm -rf "$work/out" && "$seven_zip" x -o"$work/out" "$archive" >/dev/null
  for program in ipaddrtable ipaddrtable-cli; do
    found=$(find "$work/out" -path "*/bin/$program.exe" -o -path "*/bin/$program.exe.new")
    check "$name holds bin/$program.exe, the build's" cmp -s "$found" "$work/$program.exe"
  done
  check "$name holds the licence" test -n "$(find "$work/out" -name LICENSE.txt -o -name LICENSE.txt.new)"
done
check "the installer's finish page offers no Run" eval '! grep -q MUI_FINISHPAGE_RUN "$(dirname "$0")/../windows/installer.nsi"'
finish
