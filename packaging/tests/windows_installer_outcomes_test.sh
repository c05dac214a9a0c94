#!/usr/bin/env bash
# What the x86-64 installer's and uninstaller's exit codes tell an
# administrator's deployment tool, under Wine in the prefix $WINEPREFIX, case
# by case, each from a machine where nothing of it is installed: an install
# that cannot write its folder, an upgrade and an uninstall while the window
# or the console program runs from the install, an older version over a
# newer one, a second installer while one runs, a folder that holds a file
# of its own that is another's, a corrupt installer, a /D= that NSIS does
# not take and a switch it does not know. None that fails ends with 0, and
# none leaves an entry, a shortcut or a file behind, or changes the install
# that was there or a file it did not write. The uninstaller, run as the
# entry says, answers once the install is gone, and its copy that removes
# its file leaves alone an install that came after it. An upgrade removes
# what the version it replaces installed and this one does not, and an
# install into another folder moves the install there. Each check says what
# it found.
#
# Usage: windows_installer_outcomes_test.sh BUILD-DIR   (where tools/release windows-x64 built;
#        on a display, such as xvfb-run's, for the window and the installer's pages)
set -euo pipefail
build=$(realpath "$1")
cd "$(dirname "$0")/../.."
source tools/checks.sh
source packaging/tests/installer_under_wine.sh
work=$(mktemp -d)
locked=$WINEPREFIX/drive_c/Locked
cleanup() {
  chattr -i "$locked" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
folder="$WINEPREFIX/drive_c/Program Files/ipaddrtable"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/IPv4 Address Table (64-bit)"
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-x64'
# The same files as a newer version, to refuse a downgrade from; and as an
# older one that installed a file more.
cmake -DBUILD="$build" -DVERSION=9.9.9 -DOUTPUT="$work/newer.exe" -P packaging/windows/make_installer.cmake
cp -r "$staged" "$work/older-files"
mkdir "$work/older-files/doc"
echo "Read me." >"$work/older-files/doc/README.txt"
cmake -DBUILD="$build" -DVERSION=0.0.9 -DSTAGED="$work/older-files" -DOUTPUT="$work/older.exe" \
  -P packaging/windows/make_installer.cmake

# program_running PROGRAM COMMAND...: runs COMMAND while PROGRAM (the
# window, or the console program watching) runs from the install.
program_running() {
  local program=$1 running
  shift
  if [ "$program" = ipaddrtable.exe ]; then
    "$emulator" "$folder/bin/$program" &
    running=$!
    timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null
  else
    "$emulator" "$folder/bin/$program" --watch >/dev/null &
    running=$!
    sleep 3  # until it has started and holds its file
  fi
  "$@"
  kill "$running"
  wait "$running" || true
  wineserver --wait
}

check "nothing is installed at the start: $(found "$folder" "$menu")" nothing_installed

mkdir -p "$locked"
chattr +i "$locked"
status=$(run "$installer" /S '/D=C:\Locked')
chattr -i "$locked"
check "into a folder it cannot write: $status (1603), no entry, no shortcut, nothing in the folder: $(found "$folder" "$menu"), in the folder '$(ls -A "$locked")'" \
  eval '[ "$status" = "$(status_of 1603)" ] && nothing_installed && [ -z "$(ls -A "$locked")" ]'

run "$installer" /S >/dev/null
for program in ipaddrtable.exe ipaddrtable-cli.exe; do
  # Not run: Wine is not done while the program runs.
  status=0
  program_running "$program" eval '"$emulator" "$work/newer.exe" /S || status=$?'
  check "an upgrade while $program runs from the install: $status (1603), the install as it was: $(found)" \
    eval '[ "$status" = "$(status_of 1603)" ] && installed 0.1.0'
  status=
  program_running "$program" eval 'status=$(remove_as_the_entry_says)'
  check "an uninstall while $program runs: $status (1603), the install and its entry as they were: $(found "$folder/bin/ipaddrtable-cli.exe")" \
    eval '[ "$status" = "$(status_of 1603)" ] && installed 0.1.0 && [ -f "$folder/bin/ipaddrtable-cli.exe" ]'
done
uninstall

# A deployment tool that installs again as soon as the uninstall returns:
# the uninstaller's copy that removes its file takes its turn first.
run "$installer" /S >/dev/null
status=$(remove_as_the_entry_says)
status="$status $(run "$installer" /S)"
check "installed again as soon as the uninstall returned: $status (0 0), whole, with its uninstaller: $(found)" \
  eval '[ "$status" = "0 0" ] && installed 0.1.0 && [ -f "$folder/Uninstall.exe" ]'
# That install may take its turn before the uninstaller's copy does, which
# then finds the install that came after the one it was to finish removing.
# Its command line as the uninstaller gives it: _?= last and unquoted.
mkdir "$WINEPREFIX/drive_c/copy"
cp "$folder/Uninstall.exe" "$WINEPREFIX/drive_c/copy/"
status=$(run_entry_command "$emulator" '"C:\copy\Uninstall.exe" /S /Leftovers _?=C:\Program Files\ipaddrtable')
wineserver --wait
rm -rf "$WINEPREFIX/drive_c/copy"
check "the uninstaller's copy, given its turn after that install: $status (0), the install whole: $(found)" \
  eval '[ "$status" = 0 ] && installed 0.1.0 && [ -f "$folder/Uninstall.exe" ]'
uninstall

older=$(run "$work/older.exe" /S)
status=$(run "$installer" /S)
check "an upgrade from a version that installed a file more: $older (0) then $status (0), that file and its folder gone: $(found "$folder/doc")" \
  eval '[ "$status" = 0 ] && installed 0.1.0 && [ ! -e "$folder/doc" ]'
uninstall

new=$WINEPREFIX/drive_c/New/IPTable
run "$installer" /S '/D=C:\Old\IPTable' >/dev/null
status=$(run "$installer" /S '/D=C:\New\IPTable')
check "an install into another folder: $status (0), the install moved there, the old folders gone: $(found "$WINEPREFIX/drive_c/Old"), recorded in '$(value InstallLocation)'" \
  eval '[ "$status" = 0 ] && [ -f "$new/bin/ipaddrtable.exe" ] && [ ! -e "$WINEPREFIX/drive_c/Old" ] &&
        [ "$(value InstallLocation)" = "C:\New\IPTable" ]'
folder=$new
uninstall
check "and its folders with it: $(found "$WINEPREFIX/drive_c/New")" test ! -e "$WINEPREFIX/drive_c/New"
folder="$WINEPREFIX/drive_c/Program Files/ipaddrtable"

run "$work/newer.exe" /S >/dev/null
status=$(run "$installer" /S)
check "an older version over a newer one: $status (1603), the newer one as it was: $(found)" \
  eval '[ "$status" = "$(status_of 1603)" ] && installed 9.9.9'
status=$(run "$installer" /S /AllowDowngrade)
check "asked for with /AllowDowngrade: $status (0), the older one in its place: $(found)" \
  eval '[ "$status" = 0 ] && installed 0.1.0'
uninstall

# A folder that holds a file of the name the install would write, which no
# install of this product put there: the install would replace it, and the
# uninstall remove it.
theirs=$WINEPREFIX/drive_c/Theirs
mkdir "$theirs"
echo "Their licence." >"$theirs/LICENSE.txt"
status=$(run "$installer" /S '/D=C:\Theirs')
check "into a folder that holds a file of its own that is another's: $status (1603), that file '$(cat "$theirs/LICENSE.txt")' as it was, nothing installed: $(found "$theirs/bin")" \
  eval '[ "$status" = "$(status_of 1603)" ] && [ "$(cat "$theirs/LICENSE.txt")" = "Their licence." ] && [ -z "$(version)" ] &&
        [ ! -e "$theirs/bin" ] && [ ! -e "$menu" ]'
rm -r "$theirs"

# An installer whose data is corrupt ends with NSIS's own 2: at once, where it
# checks itself; with /NCRC, once it meets the corrupt data part-way through
# writing the files.
cp "$installer" "$work/corrupt.exe"
dd if=/dev/zero of="$work/corrupt.exe" bs=4096 seek=$(($(stat -c %s "$installer") / 8192)) count=1 conv=notrunc status=none
for switches in /S '/S /NCRC'; do
  # shellcheck disable=SC2086 # the switches are words of their own
  status=$(run "$work/corrupt.exe" $switches)
  check "a corrupt installer, $switches: $status (2), nothing installed: $(found "$folder" "$menu")" \
    eval '[ "$status" = 2 ] && nothing_installed'
done

# The first installer waits on its first page.
"$emulator" "$installer" &
first=$!
timeout 60 xdotool search --sync --onlyvisible --name '^IPv4 Address Table .* Setup' >/dev/null
status=0
"$emulator" "$installer" /S || status=$?
kill "$first"
wineserver --kill
check "a second installer while one runs: $status (1618), nothing installed: $(found "$folder" "$menu")" \
  eval '[ "$status" = "$(status_of 1618)" ] && nothing_installed'

# NSIS takes /D= only last, unquoted and with a full path (Wine quotes an
# argument with spaces); a switch the installer does not know, /s for /S
# among them, may be one that matters. Either ends it at once, with no box
# to wait on, /S or not. The arguments of each case are parted by "|".
# NSIS takes all that follows /D= for the folder: a switch there is refused
# too, rather than leaving the pages open or installing into "ipt /CurrentUser".
for case in '/S|/D=c:/apps/ipt' '/S|/D=C:\Apps With Spaces' '/D=c:/apps/ipt' '/S|/Silent' '/s' '/S|/AllUsers|/Quiet' \
  '/D=C:\apps\ipt|/S' '/S|/D=C:\apps\ipt|/CurrentUser'; do
  IFS='|' read -ra switches <<<"$case"
  status=$(run "$installer" "${switches[@]}")
  check "${switches[*]}: $status (1639), nothing installed: $(found "$folder" "$menu" "$WINEPREFIX/drive_c/apps")" \
    eval '[ "$status" = "$(status_of 1639)" ] && nothing_installed && [ ! -e "$WINEPREFIX/drive_c/apps" ]'
done
# /?, which a person types, is answered with the switches, in a box.
"$emulator" "$installer" '/?' &
asking=$!
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^IPv4 Address Table' | head -n 1)
xdotool key --window "$box" Return 2>/dev/null  # no window manager to give it the focus
status=0
wait "$asking" || status=$?
wineserver --wait
check "/?: a box, then $status (1639), nothing installed: $(found "$folder" "$menu")" eval '[ "$status" = "$(status_of 1639)" ] && nothing_installed'
finish
