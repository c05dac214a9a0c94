# Sourced by the Windows installer tests: `run_entry_command EMULATOR
# COMMAND-LINE` runs a command line from an installed program's entry as a
# deployment tool does (the whole line to CreateProcess, here through a
# batch file in the prefix $WINEPREFIX), and says its status as soon as it
# returns.
run_entry_command() {
  local batch=$WINEPREFIX/drive_c/entry_command.bat status=0
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$2" >"$batch"
  "$1" cmd /c 'C:\entry_command.bat' || status=$?
  rm "$batch"
  echo "$status"
}
