#!/usr/bin/env bash
# Where Qt's platform starts without a screen, or cannot start, the program
# says why in one line and exits with status 1: never a signal, and never a
# start-up warning about something else given as the reason.
#
# Usage: without_a_screen.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/../../tools/checks.sh"

# says PATTERN ENV...: the program under ENV says one line matching PATTERN,
# with status 1. What it said stays in $said.
said=
says() {
  local pattern=$1 status
  shift
  said=$(timeout 20 env "$@" "$program" 2>&1 >/dev/null)
  status=$?
  echo "     status $status: $said"
  [ "$status" -eq 1 ] && [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] && [[ "$said" == $pattern ]]
}

check "a frame buffer that is not there" says "*: cannot open a window: no screen" \
  QT_QPA_PLATFORM=linuxfb:fb=/dev/no-frame-buffer
# Without a runtime folder Qt warns of it first; the reason is what failed.
check "a display that is not there, no runtime folder" \
  says "*: cannot open a window: could not connect to display :8731" \
  -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:8731
check "no graphics device" says "*: cannot open a window: *" -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=eglfs
check "no graphics device: not the runtime folder's warning as the reason" [ "${said/XDG_RUNTIME_DIR/}" = "$said" ]
finish
