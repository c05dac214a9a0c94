#!/usr/bin/env bash
# The built program on a private X server: presses Button1 with real input
# events (a click, then the keypad's Enter on the focused button), copies the
# memo's text with Ctrl+A and Ctrl+C, and compares what the clipboard holds
# with the console program's listing of the same host, twice. The window's
# X class is the one the desktop entry names, so that docks and switchers
# match the window to its entry; after a triple click on a line, the PRIMARY
# selection holds that line. Leaves a screenshot of the window after the
# first press.
#
# Usage: end_to_end.sh IPADDRTABLE IPADDRTABLE-CLI SCREENSHOT.png
set -euo pipefail
gui=$1 cli=$2 screenshot=$3
source "$(dirname "$0")/private_x_server.sh"

"$gui" &
gui_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)

wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../org.ipaddrtable.ipaddrtable.desktop")
if [ -z "$wm_class" ] || [ "$wm_class" != "$entry_class" ]; then
  echo "the window's class '$wm_class' is not the desktop entry's StartupWMClass '$entry_class'"
  exit 1
fi

xdotool mousemove --window "$window" 20 20 click 1  # Button1, at 8,8 in the panel
sleep 0.5
xwd -silent -id "$window" | convert xwd:- "png:$screenshot"
xdotool key --window "$window" KP_Enter
sleep 0.3

# selection NAME CHECK...: what the X selection NAME holds once CHECK, given
# it as its last argument, takes it; after 5 s, what it holds then. The
# window takes its input in turn, and has not always done so when xdotool is.
selection() {
  local name=$1 held
  shift
  for _ in $(seq 50); do
    held=$(timeout 5 xclip -o -selection "$name" 2>/dev/null) || true
    "$@" "$held" && break
    sleep 0.1
  done
  printf '%s\n' "$held"
}
equals() { [ "$1" = "$2" ]; }
one_line_of_the_listing() { [ -n "$1" ] && [ "$(printf '%s\n' "$1" | wc -l)" -eq 1 ] && grep -qxF -- "$1" <<<"$listing"; }

xdotool mousemove --window "$window" 180 200 click 1  # into the memo
xdotool key --window "$window" ctrl+a ctrl+c
listing=$("$cli")
listed=$(printf '%s\n%s' "$listing" "$listing")
copied=$(selection clipboard equals "$listed")
if [ "$copied" != "$listed" ]; then
  echo "the window's memo holds:"
  printf '%s\n' "$copied"
  echo "the console program printed:"
  printf '%s\n' "$listed"
  exit 1
fi
# A triple click selects the one line under it, and so does the PRIMARY
# selection that a middle click pastes.
xdotool mousemove --window "$window" 120 80 click --repeat 3 --delay 80 1
primary=$(selection primary one_line_of_the_listing)
if ! one_line_of_the_listing "$primary"; then
  echo "after a triple click the PRIMARY selection holds '$primary', not one line of the listing"
  exit 1
fi

echo "the memo holds the console program's listing twice ($(printf '%s\n' "$listing" | grep -c '^dwIndex') rows each); screenshot: $screenshot"
