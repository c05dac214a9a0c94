#!/usr/bin/env bash
# The Windows build under an emulator on the current X display, used from the
# keyboard only: Enter on the button that starts with the focus lists the
# table, Tab moves to the memo, Ctrl+A and Ctrl+C copy it, and Alt+F4 closes
# the window, which must end the program with status 0. The memo must hold
# what the console build prints on the same host. Leaves a screenshot.
#
# Usage: windows_end_to_end.sh EMULATOR IPADDRTABLE.EXE IPADDRTABLE-CLI.EXE SCREENSHOT.png
set -euo pipefail
emulator=$1 gui=$2 cli=$3 screenshot=$4
status_file=$(mktemp)
cleanup() {
  rm -f "$status_file"
  if [ -n "${gui_pid:-}" ]; then kill "$gui_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

("$emulator" "$gui"; echo $? >"$status_file") &
gui_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
# Without a window manager the X focus stays on the root: xdotool says so for
# every key it sends to the window, which is harmless here.
exec 3>&2 2>/dev/null
sleep 1
xdotool key --window "$window" Return
sleep 1
xwd -silent -id "$window" | convert xwd:- "png:$screenshot"
xdotool key --window "$window" Tab ctrl+a ctrl+c
sleep 1
copied=$(timeout 10 xclip -o -selection clipboard | tr -d '\r')
listed=$("$emulator" "$cli" | tr -d '\r')

xdotool key --window "$window" alt+F4
for _ in $(seq 100); do [ -s "$status_file" ] && break; sleep 0.1; done
status=$(cat "$status_file")

exec 2>&3
if [ "$copied" != "$listed" ]; then
  printf 'the memo holds:\n%s\nthe console build printed:\n%s\n' "$copied" "$listed"
  exit 1
fi
if [ "$status" != 0 ]; then
  echo "closing the window ended the program with status '${status}'"
  exit 1
fi
echo "Enter listed $(printf '%s\n' "$listed" | grep -c '^dwIndex') rows, Tab reached the memo, Alt+F4 ended the program with 0"
