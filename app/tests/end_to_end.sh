#!/usr/bin/env bash
# The built program on a private X server: presses Button1 with real input
# events, copies the memo's text with Ctrl+A and Ctrl+C, and compares what
# the clipboard holds with the console program's listing of the same host.
# Leaves a screenshot of the window after the press.
#
# Usage: end_to_end.sh IPADDRTABLE IPADDRTABLE-CLI SCREENSHOT.png
set -euo pipefail
gui=$1 cli=$2 screenshot=$3
work=$(mktemp -d)
cleanup() {
  if [ -n "${gui_pid:-}" ]; then kill "$gui_pid" 2>/dev/null || true; fi
  if [ -n "${x_pid:-}" ]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 800x600x24 -nolisten tcp 2>"$work/xvfb.log" &
x_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

"$gui" &
gui_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)

xdotool mousemove --window "$window" 20 20 click 1  # Button1, at 8,8 in the panel
sleep 0.5
xwd -silent -id "$window" | convert xwd:- "png:$screenshot"

xdotool mousemove --window "$window" 180 200 click 1  # into the memo
xdotool key --window "$window" ctrl+a ctrl+c
sleep 0.3
copied=$(timeout 5 xclip -o -selection clipboard)
listed=$("$cli")

if [ "$copied" != "$listed" ]; then
  echo "the window's memo holds:"
  printf '%s\n' "$copied"
  echo "the console program printed:"
  printf '%s\n' "$listed"
  exit 1
fi
echo "the memo holds the console program's listing ($(printf '%s\n' "$listed" | grep -c '^dwIndex') rows); screenshot: $screenshot"
