#!/usr/bin/env bash
# The Windows build under an emulator on the current X display, used from the
# keyboard only: Enter on the button that starts with the focus lists the
# table; Tab moves to the memo and Tab back to the button, selecting nothing
# on the way; the keypad's Enter lists the table again; Tab, Ctrl+A and
# Ctrl+C copy the memo; and Alt+F4 closes the window, which must end the
# program with status 0. The memo must hold exactly two listings of what the
# console build prints on the same host. Leaves a screenshot. Then, started
# with `start /max`, the window asks to be maximized.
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
xdotool key --window "$window" Tab Tab KP_Enter
sleep 1
xdotool key --window "$window" Tab ctrl+a ctrl+c
sleep 1
copied=$(timeout 10 xclip -o -selection clipboard | tr -d '\r')
listing=$("$emulator" "$cli" | tr -d '\r')
listed=$(printf '%s\n%s' "$listing" "$listing")

# The window may be gone before xdotool is done with it (BadWindow, seen
# under Wine 10): what counts is the program's status.
xdotool key --window "$window" alt+F4 || true
for _ in $(seq 100); do [ -s "$status_file" ] && break; sleep 0.1; done
status=$(cat "$status_file")

# Started maximized, the window asks the window manager for it (there is
# none here to honour it; the request is what the program controls).
"$emulator" start /max /unix "$gui"
maximized=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
state=$(xprop -id "$maximized" _NET_WM_STATE)
xdotool key --window "$maximized" alt+F4 || true
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Form1$' >/dev/null || break; sleep 0.1; done

exec 2>&3
if [ "$copied" != "$listed" ]; then
  printf 'the memo holds:\n%s\nthe console build printed:\n%s\n' "$copied" "$listed"
  exit 1
fi
if [ "$status" != 0 ]; then
  echo "closing the window ended the program with status '${status}'"
  exit 1
fi
# Wine 10 and later ask a window manager to maximize a mapped window and
# set no state of their own: with none here, there is nothing to see.
wine_major=$(wine --version | sed -n 's/^wine-\([0-9]*\).*/\1/p')
maximized="start /max maximized it"
if [ "$wine_major" -ge 10 ]; then
  maximized="start /max not seen: Wine $wine_major leaves it to a window manager, and none runs here"
elif [[ "$state" != *_NET_WM_STATE_MAXIMIZED_HORZ* ]]; then
  echo "started with start /max, the window's state is: $state"
  exit 1
fi
echo "Enter and the keypad's Enter each listed $(printf '%s\n' "$listing" | grep -c '^dwIndex') rows, Tab went to the memo and back, Alt+F4 ended the program with 0; $maximized"
