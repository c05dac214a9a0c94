#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero.
set -u
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 >/dev/null)
status=$?
if [ "$status" -eq 0 ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || [[ "$err" != *"no display"* ]]; then
  echo "status $status, stderr: $err"
  exit 1
fi
echo "$err (status $status)"
