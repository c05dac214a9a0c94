#!/usr/bin/env bash
# The x86-64 Windows Installer package as deployment tools use it, under
# Wine's msiexec in the prefix $WINEPREFIX: an old version (built here
# from the same files) installs silently into a folder of the
# administrator's choice, and a newer old one upgrades it; the release's
# package, installed silently over that, upgrades it where it is, and the
# older one is then refused: at each step one entry, of the newest, with the
# project's address and the install's folder, and the same programs and
# licence as the zip, with the Start-menu shortcut; its programs carry their
# file versions, and a package that would miss a staged file is not built.
# The NSIS installer refuses to install for all users beside it; removed
# silently, it leaves no file, folder, shortcut or registry key behind. And
# the package refuses to install beside the NSIS installer's install for all
# users.
#
# Usage: windows_msi_test.sh BUILD-DIR   (where tools/release windows-x64 built)
set -euo pipefail
build=$(realpath "$1")
cd "$(dirname "$0")/../.."
source tools/checks.sh
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
emulator=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
msi=$(find "$build/release-files" -maxdepth 1 -name '*.msi')
zip=$(find "$build/release-files" -maxdepth 1 -name '*.zip')
installer=$(find "$build/release-files" -maxdepth 1 -name '*.exe')
folder="$WINEPREFIX/drive_c/Apps/IPTable"
setup_entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ipaddrtable-windows-x64'
# Windows puts a per-machine package's shortcut in the common Start menu;
# Wine 8's msiexec puts it in the user's.
menus=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/IPv4 Address Table (64-bit)"
  "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/IPv4 Address Table (64-bit)")
shortcut() { [ -f "${menus[0]}/IPv4 Address Table.lnk" ] || [ -f "${menus[1]}/IPv4 Address Table.lnk" ]; }
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# entries FIELD: that field of every installed program's entry named ours, one a line.
entries() {
  "$emulator" reg query "$uninstall" /s /reg:64 2>/dev/null | tr -d '\r' |
    awk -v field="$1" '/^HKEY/ { ours = 0 } /DisplayName.*IPv4 Address Table \(64-bit\)/ { ours = 1 }
                       ours && $1 == field { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}
windows_path() { "$emulator" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# status COMMAND...: the command's status (its low byte, under Wine), once Wine is done.
status() {
  local status=0
  "$@" || status=$?
  wineserver --wait
  echo "$status"
}
# msiexec /i|/x PACKAGE-FILE [PROPERTY=VALUE...]: Windows Installer's
# status, run silently. Once in CI, on a busy machine, Wine's msiexec
# answered 2 (file not found) for the package the test had just built: while
# the file is there, that answer is said and the command run once more; any
# other is the outcome.
msiexec() {
  local action=$1 package=$2 result
  shift 2
  result=$(status "$emulator" msiexec "$action" "$(windows_path "$package")" "$@" /qn)
  if [ "$result" = 2 ] && [ -f "$package" ]; then
    echo "     msiexec $action $package: 2 (file not found), with the file there; once more" >&2
    result=$(status "$emulator" msiexec "$action" "$(windows_path "$package")" "$@" /qn)
  fi
  echo "$result"
}

for older in 0.0.1 0.0.2; do
  cmake -DBUILD="$build" -DVERSION=$older -DOUTPUT="$work/$older.msi" -P packaging/windows/make_msi.cmake
done
removal=$(msiinfo export "$msi" InstallExecuteSequence | tr -d '\r' | awk -F '\t' '$1 == "RemoveExistingProducts" { print $3 }')
check "the old product is removed right after InstallValidate, before the new one is installed: at $removal (1401)" \
  test "$removal" = 1401
cp -r "$build/release-files/_CPack_Packages/windows-x64/ZIP/$(basename "$msi" .msi)" "$work/one-more"
echo "Read me." >"$work/one-more/README.txt"
check "a staged file that the package would miss fails its build" \
  eval '! cmake -DBUILD="$build" -DSTAGED="$work/one-more" -DOUTPUT="$work/missing.msi" -P packaging/windows/make_msi.cmake \
          >/dev/null 2>&1 && [ ! -e "$work/missing.msi" ]'
result=$(msiexec /i "$work/0.0.1.msi" 'INSTALLDIR=C:\Apps\IPTable')
check "the oldest package installs silently where it is told: $result (0), its entry $(entries DisplayVersion | paste -sd ' ') (0.0.1)" \
  eval '[ "$result" = 0 ] && [ "$(entries DisplayVersion)" = 0.0.1 ] && [ -f "$folder/bin/ipaddrtable.exe" ]'
result=$(msiexec /i "$work/0.0.2.msi")
check "an older one upgrades it: $result (0), its entries $(entries DisplayVersion | paste -sd ' ') (0.0.2 alone)" \
  eval '[ "$result" = 0 ] && [ "$(entries DisplayVersion)" = 0.0.2 ] && [ -f "$folder/bin/ipaddrtable.exe" ]'

result=$(msiexec /i "$msi")
version=$(sed -n 's/^set(project_version \(.*\))$/\1/p' "$build/packaging/windows_release.cmake")
check "the release's package upgrades that: $result (0), its entries $(entries DisplayVersion | paste -sd ' ') ($version alone)" \
  eval '[ "$result" = 0 ] && [ "$(entries DisplayVersion)" = "$version" ]'
result=$(msiexec /i "$work/0.0.2.msi")
check "an older package over it is refused: $result (1603), its entries $(entries DisplayVersion | paste -sd ' ') ($version alone)" \
  eval '[ "$result" = 67 ] && [ "$(entries DisplayVersion)" = "$version" ] && [ -f "$folder/bin/ipaddrtable.exe" ]'
check "the entry gives the project's address" test "$(entries URLInfoAbout)" = https://ipaddrtable.invalid/
check "and where the install is: where the older one was" test "$(entries InstallLocation)" = 'C:\Apps\IPTable\'
check "nothing of it went into Program Files" test ! -e "$WINEPREFIX/drive_c/Program Files/ipaddrtable"
check "its programs carry the project's file version" \
  test "$(msiinfo export "$msi" File | awk -F '\t' '$3 ~ /\.exe$/ { print $5 }' | sort -u)" = "$version.0"
mkdir "$work/zip"
7zz x -o"$work/zip" "$zip" >/dev/null 2>&1 || 7z x -o"$work/zip" "$zip" >/dev/null
same_files=true
for file in bin/ipaddrtable.exe bin/ipaddrtable-cli.exe LICENSE.txt; do
  cmp -s "$folder/$file" "$(find "$work/zip" -path "*/$file")" || { echo "     $file differs from the zip's"; same_files=false; }
done
check "it installs the zip's programs and licence" "$same_files"
check "and the Start-menu shortcut" shortcut
result=$(status "$emulator" "$installer" /S)
check "the NSIS installer refuses to install for all users beside it: $result (1603)" \
  eval '[ "$result" = 67 ] && ! "$emulator" reg query "$setup_entry" /reg:64 >/dev/null 2>&1'

result=$(msiexec /x "$msi")
check "removed silently: $result (0), it leaves no file or folder" \
  eval '[ "$result" = 0 ] && [ ! -e "$folder" ] && [ ! -e "${menus[0]}" ] && [ ! -e "${menus[1]}" ]'
check "no entry" test -z "$(entries DisplayVersion)"
check "and no registry key of the publisher's" \
  eval '! "$emulator" reg query "HKLM\\Software\\The ipaddrtable developers" /reg:64 >/dev/null 2>&1'

"$emulator" "$installer" /S
wineserver --wait
result=$(msiexec /i "$msi")
check "over the NSIS installer's install for all users, the package refuses: $result (1603), that install as it was" \
  eval '[ "$result" = 67 ] && [ "$(entries DisplayVersion | wc -l)" = 1 ] && [ -f "$WINEPREFIX/drive_c/Program Files/ipaddrtable/Uninstall.exe" ]'
"$emulator" 'C:\Program Files\ipaddrtable\Uninstall.exe' /S
wineserver --wait
finish
