#!/usr/bin/env bash
# The x86-64 installer stopped part-way, as a deployment tool that kills it
# or a machine switched off would stop it, under Wine in the prefix
# $WINEPREFIX: a first install for the current user and an upgrade for all
# users, each killed as each of its files appears in turn (or, in an
# upgrade, its new copy). Right after, the machine holds the install that
# was there or the one asked for, or, stopped in the instant the new copies
# were moved into place, the note that says so, for the next run to finish;
# installed again, the install is whole, with nothing of the stopped run
# beside it; removed as its entry says, nothing of either is left, no folder
# it made and no registry key. And a stopped upgrade removed at once by the
# older version's entry leaves nothing either. Each check says what it found.
#
# Usage: windows_installer_stopped_test.sh BUILD-DIR   (where tools/release windows-x64 built)
set -euo pipefail
build=$(realpath "$1")
cd "$(dirname "$0")/../.."
source tools/checks.sh
source packaging/tests/installer_under_wine.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An older version whose files differ from this one's: another licence, and
# a file more.
cp -r "$staged" "$work/older-files"
echo "The older version's." >>"$work/older-files/LICENSE.txt"
mkdir "$work/older-files/doc"
echo "Read me." >"$work/older-files/doc/README.txt"
cmake -DBUILD="$build" -DVERSION=0.0.9 -DSTAGED="$work/older-files" -DOUTPUT="$work/older.exe" \
  -P packaging/windows/make_installer.cmake
publisher='Software\The ipaddrtable developers'

# unlike FOLDER STAGED: the files staged that FOLDER lacks or holds otherwise.
unlike() {
  (cd "$2" && find . -type f | sed 's|^\./||' | sort) |
    while read -r file; do cmp -s "$1/$file" "$2/$file" || echo "$file"; done | paste -sd ' '
}
same_files() { [ -z "$(unlike "$1" "$2")" ]; }
# leftovers FOLDER...: what is in those folders that no install wrote: a new
# copy of a stopped run.
leftovers() { find "$@" -name '*.new' 2>/dev/null | sed "s|^$WINEPREFIX/drive_c/||" | paste -sd ' '; }
registry_left() { "$emulator" reg query "$1\\$publisher" /reg:64 >/dev/null 2>&1; }
# stop_as FILE INSTALLER ARGUMENT...: starts the installer and kills it as
# FILE, or its new copy, appears or changes; says what it found then.
stop_as() {
  local file=$1 before running
  shift
  before=$(stat -c %y "$file" 2>/dev/null || true)
  "$emulator" "$@" &
  running=$!
  while kill -0 "$running" 2>/dev/null; do
    if [ -e "$file.new" ] || [ "$(stat -c %y "$file" 2>/dev/null || true)" != "$before" ]; then
      kill -KILL "$running"
      break
    fi
  done
  wait "$running" 2>/dev/null || true
  wineserver --wait
}

# A first install for the current user: its folder is made under the user's
# programs folder, which is not there yet.
entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-x64'
programs=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs
folder=$programs/ipaddrtable
menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/IPv4 Address Table (64-bit)"
check "the user's programs folder is not there at the start" test ! -e "$programs"
for file in LICENSE.txt bin/ipaddrtable-cli.exe bin/ipaddrtable.exe Uninstall.exe; do
  stop_as "$folder/$file" "$installer" /S /CurrentUser
  check "a first install stopped as $file appeared: none, or a whole one: $(found)" \
    eval '[ -z "$(version)" ] || { installed 0.1.0 && same_files "$folder" "$staged"; }'
  status=$(run "$installer" /S /CurrentUser)
  check "installed again: $status (0), whole, nothing of the stopped run beside it: $(found), left '$(leftovers "$folder")'" \
    eval '[ "$status" = 0 ] && installed 0.1.0 && same_files "$folder" "$staged" && [ -z "$(leftovers "$folder")" ]'
  status=$(remove_as_the_entry_says)
  wineserver --wait
  check "removed: $status (0), nothing left, not the user's programs folder either: $(found "$programs")" \
    eval '[ "$status" = 0 ] && nothing_installed && [ ! -e "$programs" ] && ! registry_left HKCU'
done

# An upgrade for all users, from the older version.
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-x64'
folder="$WINEPREFIX/drive_c/Program Files/ipaddrtable"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/IPv4 Address Table (64-bit)"
# placing: 1 while the note of the install under way says its copies are
# being moved into place, which the next run finishes.
placing() {
  "$emulator" reg query "HKLM\\$publisher\\ipaddrtable-windows-x64-setup" /v Placing /reg:64 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *Placing *REG_SZ *//p'
}
# as_before_or_asked: the older install whole under its entry, or this one
# whole under its own; or, stopped in the instant its copies were moved into
# place, the note saying so.
as_before_or_asked() {
  { installed 0.0.9 && same_files "$folder" "$work/older-files"; } ||
    { installed 0.1.0 && same_files "$folder" "$staged" && [ ! -e "$folder/doc" ]; } || [ "$(placing)" = 1 ]
}
for file in LICENSE.txt bin/ipaddrtable-cli.exe bin/ipaddrtable.exe Uninstall.exe; do
  for then in "installed again" "removed"; do
    run "$work/older.exe" /S >/dev/null
    stop_as "$folder/$file" "$installer" /S
    check "an upgrade stopped as $file changed: the older install or this one, whole, or noted as being moved into place: $(found "$folder/doc"), unlike the older '$(unlike "$folder" "$work/older-files")', left '$(leftovers "$folder")', placing '$(placing)'" \
      as_before_or_asked
    if [ "$then" = "installed again" ]; then
      status=$(run "$installer" /S)
      check "installed again: $status (0), whole, nothing of the older or the stopped run beside it: $(found "$folder/doc"), left '$(leftovers "$folder")'" \
        eval '[ "$status" = 0 ] && installed 0.1.0 && same_files "$folder" "$staged" && [ ! -e "$folder/doc" ] &&
              [ -z "$(leftovers "$folder")" ]'
    fi
    status=$(remove_as_the_entry_says)
    wineserver --wait
    check "$then, then removed as its entry says: $status (0), nothing left: $(found "$folder" "$menu")" \
      eval '[ "$status" = 0 ] && nothing_installed && ! registry_left HKLM'
  done
done
finish
