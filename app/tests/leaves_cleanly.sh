#!/usr/bin/env bash
# The ways out that do not close the window: the display going away while
# the window is open, and a stored layout that cannot be taken at start-up
# (its error box, whose text the layout tests check, answered with Enter).
# Each ends with status 1, never a crash.
#
# Usage: leaves_cleanly.sh IPADDRTABLE IPADDRTABLE-WITH-A-BROKEN-LAYOUT
set -euo pipefail
gui=$1 broken=$2
source "$(dirname "$0")/private_x_server.sh"

expect_status_1() {
  local what=$1 status=$2
  if [ "$status" -ne 1 ]; then
    echo "$what: status $status, stderr:"
    cat "$work/stderr"
    exit 1
  fi
  echo "$what: status 1"
}

"$gui" 2>"$work/stderr" &
gui_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
xdotool windowkill "$window"  # closes the program's connection to the X server
status=0
wait "$gui_pid" || status=$?
gui_pid=
expect_status_1 "the display went away" "$status"

"$broken" 2>"$work/stderr" &
gui_pid=$!
box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$(basename "$broken")\$" | head -n 1)
xdotool windowfocus --sync "$box" key Return
status=0
wait "$gui_pid" || status=$?
gui_pid=
expect_status_1 "a layout error at start-up, shown and answered" "$status"
