#!/usr/bin/env bash
# The Windows installers as an administrator uses them, under Wine in the
# prefix $WINEPREFIX: the x86-64 one and the 32-bit one, each run silently
# with /S, install side by side, each its programs in its Program Files, its
# own Start-menu folder with the shortcut, and its own entry among the
# installed programs, which says where the install is, its size, how to
# remove it silently and where the project lives; each installed console
# program lists what its build's does. Uninstalled silently as the entry
# says, the 32-bit install goes and leaves the other whole; then the other
# goes, and nothing of either is left, not even the publisher's registry key.
# Installed for the current user (/CurrentUser),
# each goes into the user's own programs folder, Start menu and registry,
# beside the install for all users (/AllUsers) of the same architecture; run
# again without a mode, an installer repairs the install it finds in the mode
# it has; each uninstaller removes its own install and leaves the other
# whole, and the last one the programs folder the first made. Chosen on the
# installer's first page by hand, the install is the current user's; run by
# hand (the file itself, without the entry's arguments), its uninstaller
# removes it too, and once Windows starts again nothing of either is left in
# the temporary folder. Installed into a folder of the user's choice
# (/D=) and run again, an installer repairs that install where it is rather
# than install a second one that the entry would point at instead. An
# uninstaller removes the folders its installer made above its own (in a
# nested folder of the user's choice), and none that was there before. Each installer carries a version resource and
# says it is aware of the screen's density. Wine's menu builder stays off, so
# that nothing is written into the user's own menus or desktop.
#
# Usage: windows_installers_test.sh X64-INSTALLER.exe X64-IPADDRTABLE-CLI.exe X86-INSTALLER.exe X86-IPADDRTABLE-CLI.exe
set -euo pipefail
x64_installer=$1 x64_cli=$2 x86_installer=$3 x86_cli=$4
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
drive_c=$WINEPREFIX/drive_c
menus="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
profile="$drive_c/users/$(id -un)"
user_menus="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
user_programs="$profile/AppData/Local/Programs"
source "$(dirname "$0")/../../tools/checks.sh"
source "$(dirname "$0")/entry_command.sh"
started=$(mktemp)
trap 'rm -f "$started"' EXIT
# Whatever Wine's menu builder would write into the user's own desktop files since the start.
menus_written() {
  find "$HOME/.local/share/applications" "$HOME/.local/share/desktop-directories" "$HOME/.config/menus" \
    "$HOME/Desktop" -newer "$started" 2>/dev/null | grep -q .
}

# The facts of one install, by its bits, and a "u" after them for the
# current user's: its emulator, folder, shortcut, registry view and entry.
declare -A emulator folder shortcut view key
for install in 64 32 64u 32u; do
  bits=${install%u}
  arch=$([ "$bits" = 64 ] && echo x64 || echo x86)
  emulator[$install]=$([ "$bits" = 64 ] && echo /usr/lib/wine/wine64 || echo wine)
  view[$install]=/reg:$bits
  key[$install]="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ipaddrtable-windows-$arch"
  if [ "$install" = "$bits" ]; then
    key[$install]="HKLM\\${key[$install]}"
    shortcut[$install]="$menus/IPv4 Address Table ($bits-bit)/IPv4 Address Table.lnk"
  else
    key[$install]="HKCU\\${key[$install]}"
    shortcut[$install]="$user_menus/IPv4 Address Table ($bits-bit)/IPv4 Address Table.lnk"
  fi
done
folder[64]="$drive_c/Program Files/ipaddrtable" folder[32]="$drive_c/Program Files (x86)/ipaddrtable"
folder[64u]="$user_programs/ipaddrtable" folder[32u]="$user_programs/ipaddrtable-x86"
publisher='HKLM\Software\The ipaddrtable developers'

registered() { "${emulator[64]}" reg query "${key[$1]}" "${view[$1]}" >/dev/null 2>&1; }
named() { "${emulator[64]}" reg query "${key[$1]}" /v DisplayName "${view[$1]}" 2>/dev/null | grep -q "IPv4 Address Table (${1%u}-bit)"; }
publisher_left() { "${emulator[64]}" reg query "$publisher" "${view[$1]}" >/dev/null 2>&1; }
listing() { "${emulator[$1]}" "$2" | tr -d '\r'; }
# value INSTALL NAME: the value NAME of that install's entry.
value() {
  "${emulator[64]}" reg query "${key[$1]}" /v "$2" "${view[$1]}" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
entry_complete() {  # entry_complete INSTALL: where, how large, how to remove quietly, the project's address
  local where size kib quietly
  where=$("${emulator[64]}" winepath -w "${folder[$1]}" 2>/dev/null | tr -d '\r')
  size=$(($(value "$1" EstimatedSize))) kib=$(du -sk "${folder[$1]}" | cut -f1) quietly=$(value "$1" QuietUninstallString)
  echo "     $(value "$1" InstallLocation); $quietly; $size KiB (du: $kib KiB); $(value "$1" URLInfoAbout)"
  [ "$(value "$1" InstallLocation)" = "$where" ] && [ "$quietly" = "\"$where\\Uninstall.exe\" /S _?=$where" ] &&
    [ "$size" -gt 0 ] && [ "$size" -le "$kib" ] && [ "$(value "$1" URLInfoAbout)" = https://ipaddrtable.invalid/ ]
}
installed() {  # installed INSTALL: everything of that install is there
  test -f "${folder[$1]}/bin/ipaddrtable.exe" -a -f "${folder[$1]}/bin/ipaddrtable-cli.exe" -a \
    -f "${folder[$1]}/LICENSE.txt" -a -f "${shortcut[$1]}" && registered "$1"
}
gone() { test ! -e "${folder[$1]}/bin" -a ! -e "$(dirname "${shortcut[$1]}")" && ! registered "$1"; }
# remove INSTALL: runs the entry's QuietUninstallString as a deployment tool
# does; once Wine is done, the uninstaller's own file and folder are gone too.
remove() {
  local status
  status=$(run_entry_command "${emulator[64]}" "$(value "$1" QuietUninstallString)")
  check "the entry's command removes the ${1%u}-bit install$([ "$1" = "${1%u}" ] || echo " of the current user") with 0" \
    test "$status" = 0
  wineserver --wait
}

for installer in "$x64_installer" "$x86_installer"; do
  check "$(basename "$installer") has a version resource" \
    grep -qF "|ProductName|IPv4 Address Table|" <<<"|$(strings -el "$installer" | tr '\n' '|')"
  check "$(basename "$installer") is aware of the screen's density" grep -q "WindowsSettings\">true</dpiAware>" <(strings "$installer")
done

"${emulator[64]}" "$x64_installer" /S
wineserver --wait
"${emulator[32]}" "$x86_installer" /S
wineserver --wait
for bits in 64 32; do
  check "the $bits-bit install is whole: programs, licence, shortcut, entry" installed "$bits"
  check "the $bits-bit entry is named for its kind" named "$bits"
  check "the $bits-bit entry is complete" entry_complete "$bits"
done
check "the installed 64-bit ipaddrtable-cli.exe lists what its build's does" \
  test "$(listing 64 "${folder[64]}/bin/ipaddrtable-cli.exe")" = "$(listing 64 "$x64_cli")"
check "the installed 32-bit ipaddrtable-cli.exe lists what its build's does" \
  test "$(listing 32 "${folder[32]}/bin/ipaddrtable-cli.exe")" = "$(listing 32 "$x86_cli")"

remove 32
check "the 32-bit uninstaller removes its programs, folder, shortcut and entry" eval 'gone 32 && [ ! -e "${folder[32]}" ]'
check "and leaves the 64-bit install whole" installed 64

remove 64
check "the 64-bit uninstaller removes its programs, folder, shortcut and entry" eval 'gone 64 && [ ! -e "${folder[64]}" ]'
for bits in 64 32; do
  check "no publisher's key is left in the $bits-bit registry" eval '! publisher_left '"$bits"
done

# For the current user, beside the install for all users.
"${emulator[64]}" "$x64_installer" /S /AllUsers
wineserver --wait
for bits in 64 32; do
  "${emulator[$bits]}" "$([ "$bits" = 64 ] && echo "$x64_installer" || echo "$x86_installer")" /S /CurrentUser
  wineserver --wait
  check "the current user's $bits-bit install is whole: programs, licence, shortcut, entry" installed "${bits}u"
  check "the current user's $bits-bit entry is named and complete" eval 'named ${bits}u && entry_complete ${bits}u'
done
check "and the install for all users stays whole, where it was" \
  eval 'installed 64 && [ "$(value 64 InstallLocation)" = "C:\Program Files\ipaddrtable" ]'
check "nothing for all users came of the 32-bit install for the current user" eval '! registered 32 && [ ! -e "${folder[32]}" ]'
"${emulator[32]}" "$x86_installer" /S
wineserver --wait
check "run again without a mode, the 32-bit installer repairs the current user's install" \
  eval 'installed 32u && ! registered 32 && [ ! -e "${folder[32]}" ]'
remove 64u
check "the current user's 64-bit uninstaller removes their install" gone 64u
check "and leaves the others whole" eval 'installed 32u && installed 64'
remove 32u
check "the current user's 32-bit uninstaller removes theirs, and the programs folder the other made" \
  eval 'gone 32u && [ ! -e "$user_programs" ]'
check "and leaves the install of its architecture for all users whole" installed 64
remove 64
check "whose uninstaller removes it" gone 64

# By hand, "Install just for me" on the first page.
xvfb-run --auto-servernum "$(dirname "$0")/windows_installer_by_hand.sh" "${emulator[64]}" "$x64_installer"
wineserver --wait
check "chosen on the first page, the install is the current user's" eval 'installed 64u && ! registered 64'
"${emulator[64]}" "${folder[64u]}/Uninstall.exe" /S
wineserver --wait
check "and its uninstaller, run by hand, removes it" eval 'gone 64u && [ ! -e "${folder[64u]}" ]'
"${emulator[64]}" cmd /c exit  # Windows starts again
wineserver --wait
temp=$("${emulator[64]}" winepath -u "$("${emulator[64]}" cmd /c echo %TEMP% | tr -d '\r')" 2>/dev/null)
check "once Windows starts again, nothing of the installers or uninstallers is left in the temporary folder" \
  eval '[ -d "$temp" ] && ! ls -A "$temp" | grep -E "^(~nsu.*|ns.*\.tmp)$"'

custom="$drive_c/Tools/IPTable"
mkdir -p "$drive_c/Tools"  # the user's own, empty
"${emulator[64]}" "$x64_installer" /S '/D=C:\Tools\IPTable'
wineserver --wait
"${emulator[64]}" "$x64_installer" /S
wineserver --wait
folder[64]=$custom
check "run again, the installer repairs the install in its folder, not beside it" \
  eval 'installed 64 && [ ! -e "$drive_c/Program Files/ipaddrtable" ] && [ "$(value 64 InstallLocation)" = "C:\Tools\IPTable" ]'
remove 64
check "and its uninstaller removes it all, and leaves the folder that was there" \
  eval '[ ! -e "$custom" ] && [ -d "$drive_c/Tools" ] && ! registered 64'

# (Wine quotes an argument with spaces, and NSIS takes /D= only unquoted, so
# the folders here have none.)
nested="$drive_c/Apps/Network"
"${emulator[32]}" "$x86_installer" /S '/D=C:\Apps\Network\IPTable'
wineserver --wait
folder[32]="$nested/IPTable"
check "installed into nested folders of its own" installed 32
remove 32
check "its uninstaller removes the folders the installer made" eval '[ ! -e "$drive_c/Apps" ] && ! registered 32'

check "nothing was written into the user's menus or desktop" eval '! menus_written'
finish
