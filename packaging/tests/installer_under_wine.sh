# Sourced by the Windows installer tests that run the x86-64 installer under
# Wine in the prefix $WINEPREFIX and check what it leaves. The caller sets
# `build` (where tools/release windows-x64 built) first, and gets
# `installer` and `staged` (the files it installs); then sets `entry` (the
# install's entry in the registry), `folder` (where it is installed) and
# `menu` (its Start-menu folder), and may change them between cases.
source packaging/tests/entry_command.sh
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
emulator=/usr/lib/wine/wine64
installer=$(find "$build/release-files" -maxdepth 1 -name '*.exe')
staged=$build/release-files/_CPack_Packages/windows-x64/ZIP/$(basename "$installer" .exe)

# Wine hands a Windows program's exit code on as a Linux process's status:
# its low byte only (1603 is 67, 1618 is 82, 1639 is 103).
status_of() { echo $(($1 & 255)); }
# run INSTALLER ARGUMENT...: the installer's status, once Wine is done; one
# that waits on a box nobody clicks is stopped after two minutes (124).
run() {
  local status=0
  timeout 120 "$emulator" "$@" || status=$?
  wineserver --wait
  echo "$status"
}
value() { "$emulator" reg query "$entry" /v "$1" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
version() { value DisplayVersion; }
nothing_installed() { [ -z "$(version)" ] && [ ! -e "$folder" ] && [ ! -e "$menu" ]; }
installed() { [ "$(version)" = "$1" ] && [ -f "$folder/bin/ipaddrtable.exe" ] && [ -f "$menu/IPv4 Address Table.lnk" ]; }
# found [PATH...]: what there is of an install, for a check's message: the
# entry's version, the window program, the uninstaller, the shortcut, and
# each PATH (under C:).
found() {
  local path said="entry '$(version)'"
  there() { if [ -e "$1" ]; then echo there; else echo absent; fi; }
  said+=", program $(there "$folder/bin/ipaddrtable.exe"), uninstaller $(there "$folder/Uninstall.exe")"
  said+=", shortcut $(there "$menu/IPv4 Address Table.lnk")"
  for path in "$@"; do said+=", ${path#"$WINEPREFIX/drive_c/"} $(there "$path")"; done
  echo "$said"
}
# The entry's QuietUninstallString, run as a deployment tool runs it; its
# status, as soon as it returns.
remove_as_the_entry_says() { run_entry_command "$emulator" "$(value QuietUninstallString)"; }
uninstall() {
  local status
  status=$(remove_as_the_entry_says)
  check "removed as the entry says: $status (0), with no entry and no program left as it returns: $(found "$folder/bin")" \
    eval '[ "$status" = 0 ] && [ -z "$(version)" ] && [ ! -e "$folder/bin" ] && [ ! -e "$menu" ]'
  wineserver --wait
  check "and nothing of it is left: $(found "$folder" "$menu")" nothing_installed
}
