#!/usr/bin/env bash
# The built program on a Wayland session: Qt's Wayland plugin, in a weston
# nested in a private X server (its keyboard is the X server's, which
# xdotool drives). The window's app_id is the desktop entry's id, so that
# docks match the window to its entry; from the keyboard alone, Space
# presses the focused button, Tab goes to the memo, Ctrl+A and Ctrl+C copy,
# and the clipboard as wl-paste reads it is the console program's listing.
#
# Usage: wayland_end_to_end.sh IPADDRTABLE IPADDRTABLE-CLI
set -euo pipefail
gui=$1 cli=$2
source "$(dirname "$0")/private_x_server.sh"
entry=$(basename "$(dirname "$0")/../org.ipaddrtable.ipaddrtable.desktop" .desktop)

export XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=wayland-end-to-end
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=800 --height=600 \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null || true; cleanup' EXIT
wait_for() {  # seconds, a description, then a command that succeeds once it is so
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  echo "after $seconds s, still not $what"
  cat "$work/weston.log"
  grep -s 'wl_keyboard\|wl_data_device' "$work/protocol.log" || true
  exit 1
}
wait_for 10 "a Wayland socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"

# The compositor holds the X server's focus before the window opens, so the
# keyboard focus the window is given is not taken back by a later focus
# change on the X side.
compositor=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }')
xdotool windowfocus --sync "$compositor"

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$gui" 2>"$work/protocol.log" &
gui_pid=$!
# libwayland writes an object as name@id up to Debian 12, name#id from Debian 13.
wait_for 10 "a window with the keyboard's focus" grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$work/protocol.log"
app_id=$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\(.*\)").*/\1/p' "$work/protocol.log" | head -n 1)
if [ "$app_id" != "$entry" ]; then
  echo "the window's app_id is '$app_id', not the desktop entry's id '$entry'"
  exit 1
fi

# The window takes its keys in order, so the press is in the memo before
# Ctrl+A; the copy is done once the window offers the compositor a selection.
xdotool key --delay 100 space Tab ctrl+a ctrl+c
wait_for 10 "a selection offered by the window" grep -q 'wl_data_device[@#][0-9]*\.set_selection(' "$work/protocol.log"
copied=$(timeout 5 wl-paste --no-newline)
listing=$("$cli")
if [ "$copied" != "$listing" ]; then
  echo "on Wayland the clipboard holds:"
  printf '%s\n' "$copied"
  echo "the console program printed:"
  printf '%s\n' "$listing"
  exit 1
fi
echo "on Wayland: app_id $app_id, and the clipboard holds the console program's listing ($(grep -c '^dwIndex' <<<"$listing") rows)"
