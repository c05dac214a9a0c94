#!/usr/bin/env bash
# Goes through an installer's pages on the current X display as a person
# would: "Install just for me" on the first page, then what each page offers
# (the licence agreed, the folder and Start-menu folder as proposed), and
# Finish. Ends when the installer has.
#
# Usage: windows_installer_by_hand.sh EMULATOR INSTALLER.exe
set -euo pipefail
emulator=$1 installer=$2
"$emulator" "$installer" &
installer_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^IPv4 Address Table .* Setup' | head -n 1)
# Without a window manager the X focus stays on the root: xdotool says so for
# every key it sends, which is harmless here. Wine takes keys only once a
# click has given it the focus, which the choice's click does.
exec 3>&2 2>/dev/null
sleep 1
xdotool mousemove --window "$window" 52 179 click 1  # "Install just for me", at 96 dots per inch
# Enter takes each page as it stands, until the installer has ended (a page
# that is busy installing lets the key pass).
for _ in $(seq 60); do
  sleep 1
  kill -0 "$installer_pid" 2>/dev/null || break
  xdotool key --window "$window" Return 2>/dev/null || true
done
exec 2>&3
kill -0 "$installer_pid" 2>/dev/null && { echo "the installer did not end" >&2; kill "$installer_pid"; exit 1; }
wait "$installer_pid"
# Wine's own processes let go of the display before it goes.
wineserver --wait
