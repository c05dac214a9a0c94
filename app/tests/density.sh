#!/usr/bin/env bash
# The window at the densities a Linux session sets, on a private 1280x1024 X
# server: its own (Xft.dpi), which the density rule follows, and Qt's scale
# variables, which scale the ruled window as a whole. Each case's window has
# the size the rule gives and starts wholly on the screen. Leaves a
# screenshot of each case, after a press, in the folder given.
#
# Usage: density.sh IPADDRTABLE SCREENSHOT-FOLDER
set -euo pipefail
gui=$1 shots=$2
mkdir -p "$shots"
screen_width=1280 screen_height=1024
x_screen=${screen_width}x${screen_height}x24
source "$(dirname "$0")/private_x_server.sh"
source "$(dirname "$0")/../../tools/checks.sh"

# on_the_screen SIZE: the window measured is SIZE and wholly on the screen.
on_the_screen() {
  [ "${width}x$height" = "$1" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
    [ $((x + width)) -le $screen_width ] && [ $((y + height)) -le $screen_height ]
}
# name | Xft.dpi | environment | client width x height
while IFS='|' read -r name dpi environment size; do
  printf 'Xft.dpi: %s\n' "$dpi" | xrdb -nocpp -load
  env $environment "$gui" &
  gui_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
  xdotool key --window "$window" KP_Enter 2>/dev/null
  sleep 0.5
  read -r x y width height < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /Width/ { w = $NF } /Height/ { h = $NF } END { print x, y, w, h }')
  xwd -silent -id "$window" | convert xwd:- "png:$shots/$name.png"
  kill "$gui_pid"
  wait "$gui_pid" 2>/dev/null || true
  check "$name: ${width}x$height at $x,$y, wanted $size on the ${screen_width}x$screen_height screen" \
    on_the_screen "$size"
done <<'CASES'
at-96-dpi|96||358x422
xft-dpi-144|144||551x649
qt-screen-scale-factors-2|96|QT_SCREEN_SCALE_FACTORS=2|716x844
qt-scale-factor-2|96|QT_SCALE_FACTOR=2|716x844
xft-dpi-144-and-qt-scale-factor-1.25|144|QT_SCALE_FACTOR=1.25|689x811
CASES
finish
