#!/usr/bin/env bash
# Checks the shipped 32-bit Windows build without running it: PE32 for i386,
# large address aware, the window program a GUI one and the listing program a
# console one, DLLs from the system only, each with a version resource naming
# the product and the version and an application manifest, and the window's
# resources TFORM1 and MAINICON.
#
# Usage: inspect_pe.sh BUILD-FOLDER VERSION   (the windows-x86 preset's folder)
set -euo pipefail
build=$1 version=$2
objdump=i686-w64-mingw32-objdump
system_dlls="gdi32.dll iphlpapi.dll kernel32.dll msvcrt.dll user32.dll ws2_32.dll"
source "$(dirname "$0")/../../tools/checks.sh"

inspect() {  # inspect EXE SUBSYSTEM
  local exe=$1 subsystem=$2 headers dll
  headers=$("$objdump" -p "$exe")
  check "$(basename "$exe") is PE32 for i386" grep -q "file format pei-i386" <<<"$headers"
  check "$(basename "$exe") has a PE32 header" grep -qE "^Magic[[:space:]]+010b[[:space:]]+\(PE32\)" <<<"$headers"
  check "$(basename "$exe") runs in the $subsystem subsystem" grep -qE "^Subsystem.*\($subsystem\)" <<<"$headers"
  check "$(basename "$exe") is large address aware" grep -qx $'\tlarge address aware' <<<"$headers"
  check "$(basename "$exe") carries an application manifest" \
    grep -qE "^0[0-9a-f]+   Entry: ID: 0x000018," <<<"$(sed -n '/The .rsrc Resource Directory section/,$p' <<<"$headers")"
  for dll in $(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers"); do
    check "$(basename "$exe") imports $dll, a system DLL" grep -qw "$dll" <<<"$system_dlls"
  done
  # The version resource's strings: each name, then its value, in UTF-16.
  strings=$(strings -el "$exe" | tr '\n' '|')
  check "$(basename "$exe") has a version resource for IPv4 Address Table $version" \
    grep -qF "|ProductName|IPv4 Address Table|ProductVersion|$version|" <<<"|$strings"
  # The manifest is UTF-8 text in the resource section.
  manifest=$(strings -n 8 "$exe")
  for wanted in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' 'PerMonitorV2' 'level="asInvoker"' \
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    check "$(basename "$exe")'s manifest has $wanted" grep -qF "$wanted" <<<"$manifest"
  done
}

inspect "$build/app/ipaddrtable.exe" "Windows GUI"
inspect "$build/cli/ipaddrtable-cli.exe" "Windows CUI"

# Each resource as "TYPE NAME": the directory lists a type's entry (three
# spaces in) before the names under it.
resources=$("$objdump" -p "$build/app/ipaddrtable.exe" | sed -n '/The .rsrc Resource Directory section/,$p' |
  awk '/^[0-9a-f]+   Entry: ID:/ { type = $4 } /Entry: name:/ { print type, $(NF - 2) }' | tr -d ,)
check "the stored layout TFORM1 is an RCDATA resource" grep -qx "0x00000a TFORM1" <<<"$resources"
check "the icon MAINICON is an icon group resource" grep -qx "0x00000e MAINICON" <<<"$resources"
icons=$("$objdump" -p "$build/app/ipaddrtable.exe" | sed -n '/The .rsrc Resource Directory section/,$p' |
  awk '/^[0-9a-f]+   Entry: ID:/ { type = $4 } type == "0x000003," && /^[0-9a-f]+     Entry: ID:/ { n++ } END { print n + 0 }')
check "the icon has five images" test "$icons" -eq 5
# Each image of the icon file as "WIDTH HEIGHT COLOURS BITS" (0 for 256 pixels).
images=$(od -An -tu1 -v -j6 -N80 "$build/app/MAINICON.ico" | tr -s ' \n' ' ' |
  awk '{ for (i = 1; i + 15 <= NF; i += 16) print $i, $(i + 1), $(i + 2), $(i + 6) + 256 * $(i + 7) }')
check "the 32 x 32 image is the one drawn, in 16 colours" grep -qx "32 32 16 4" <<<"$images"
for size in 16 24 48; do
  check "the icon has a $size x $size image" grep -qx "$size $size 0 32" <<<"$images"
done
check "the icon has a 256 x 256 image" grep -qx "0 0 0 32" <<<"$images"
finish
