#!/usr/bin/env bash
# The window started with standard error closed, on a host whose kernel
# refuses it the address table: a press that cannot read says so nowhere, and
# the window goes on as before, its display's connection untouched: what is
# typed afterwards is copied to the clipboard.
#
# Usage: closed_standard_error.sh IPADDRTABLE KERNEL-REFUSALS
set -euo pipefail
gui=$1 refusals=$2
source "$(dirname "$0")/private_x_server.sh"

LD_PRELOAD=$refusals IPADDRTABLE_REFUSE=sockets "$gui" 2>&- &
gui_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
xdotool key --window "$window" space  # Button1 has the focus
xdotool mousemove --window "$window" 180 200 click 1
xdotool type --window "$window" "still here"
xdotool key --window "$window" ctrl+a ctrl+c
for _ in $(seq 50); do
  copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || true
  [ "$copied" = "still here" ] && break
  sleep 0.1
done
if [ "$copied" != "still here" ] || ! kill -0 "$gui_pid" 2>/dev/null; then
  echo "after a failed press the clipboard holds '$copied'; the program is $(kill -0 "$gui_pid" 2>/dev/null && echo running || echo gone)"
  exit 1
fi
echo "a failed press with standard error closed left the window working"
