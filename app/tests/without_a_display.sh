#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero; so
# it does where DISPLAY names one that is not there.
#
# Usage: without_a_display.sh PROGRAM [DISPLAY]
set -u
if [ -n "${2:-}" ]; then
  err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$2" "$1" 2>&1 >/dev/null)
else
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 >/dev/null)
fi
status=$?
if [ "$status" -eq 0 ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || [[ "$err" != *"display"* ]]; then
  echo "status $status, stderr: $err"
  exit 1
fi
echo "$err (status $status)"
