#!/usr/bin/env bash
# A Windows installer as an administrator uses it, under Wine in the prefix
# $WINEPREFIX: run silently with /S, it puts both programs in Program Files,
# a Start-menu shortcut and an entry among the installed programs; the
# installed console program lists what the build's does; the uninstaller,
# run silently, takes all three away again.
#
# Usage: windows_installer_test.sh EMULATOR INSTALLER.exe BUILD-IPADDRTABLE-CLI.exe 32|64
set -euo pipefail
emulator=$1 installer=$2 built_cli=$3 bits=$4
export WINEDEBUG=-all
drive_c=$WINEPREFIX/drive_c
if [ "$bits" = 64 ]; then program_files="Program Files" view=/reg:64; else program_files="Program Files (x86)" view=/reg:32; fi
folder="$drive_c/$program_files/ipaddrtable"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/IPv4 Address Table/IPv4 Address Table.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable'
source "$(dirname "$0")/../../tools/checks.sh"
registered() { "$emulator" reg query "$key" "$view" >/dev/null 2>&1; }
unregistered() { ! registered; }
listing() { "$emulator" "$1" | tr -d '\r'; }

"$emulator" "$installer" /S
wineserver --wait
check "the programs are in $program_files" test -f "$folder/bin/ipaddrtable.exe" -a -f "$folder/bin/ipaddrtable-cli.exe"
check "the licence is installed beside them" test -f "$folder/LICENSE.txt"
check "the Start menu has the shortcut" test -f "$shortcut"
check "the installed programs list has the entry" registered
check "the installed ipaddrtable-cli.exe lists what the build's does" \
  test "$(listing "$folder/bin/ipaddrtable-cli.exe")" = "$(listing "$built_cli")"

"$emulator" "$folder/Uninstall.exe" /S
wineserver --wait
check "the uninstaller removes the programs" test ! -e "$folder/bin"
check "the uninstaller removes the shortcut" test ! -e "$shortcut"
check "the uninstaller removes the entry" unregistered
finish
