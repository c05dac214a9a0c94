# Sourced by the tests that need a display: starts a private X server, points
# DISPLAY at it, and stops it and the program in $gui_pid when the test ends.
# Leaves a scratch folder in $work.
work=$(mktemp -d)
cleanup() {
  if [ -n "${gui_pid:-}" ]; then kill "$gui_pid" 2>/dev/null || true; fi
  if [ -n "${x_pid:-}" ]; then kill "$x_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor.
exec {display_fd}>"$work/display"
# -noreset keeps what clients leave on the server (the resource database,
# say) when the last one goes; x_screen, if set before, is the screen's size.
Xvfb -displayfd "$display_fd" -screen 0 "${x_screen:-800x600x24}" -noreset -nolisten tcp 2>"$work/xvfb.log" &
x_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "Xvfb gave no display in 5 s; it said:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$(head -n 1 "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
