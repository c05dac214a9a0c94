#!/usr/bin/env bash
# Where Qt's platform starts without a screen, or cannot start, the program
# says why in one line and exits with status 1: never a signal, and never a
# start-up warning about something else given as the reason.
#
# Usage: without_a_screen.sh PROGRAM
set -u
program=$1
failures=0

# expect NAME PATTERN ENV...: the program under ENV says one line matching
# PATTERN. What it said stays in $said.
said=
expect() {
  local name=$1 pattern=$2 status
  shift 2
  said=$(timeout 20 env "$@" "$program" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$said" | wc -l)" -ne 1 ] || [[ "$said" != $pattern ]]; then
    echo "FAIL $name: status $status, stderr '$said'"
    failures=$((failures + 1))
  else
    echo "ok   $name: $said"
  fi
}

expect "a frame buffer that is not there" "*: cannot open a window: no screen" \
  QT_QPA_PLATFORM=linuxfb:fb=/dev/no-frame-buffer
# Without a runtime folder Qt warns of it first; the reason is what failed.
expect "a display that is not there, no runtime folder" "*: cannot open a window: could not connect to display :8731" \
  -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:8731
expect "no graphics device" "*: cannot open a window: *" -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=eglfs
if [[ "$said" == *XDG_RUNTIME_DIR* ]]; then
  echo "FAIL no graphics device: the runtime folder's warning given as the reason"
  failures=$((failures + 1))
fi
echo "$failures failed"
exit $((failures > 0))
