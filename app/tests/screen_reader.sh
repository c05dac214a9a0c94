#!/usr/bin/env bash
# The window through a screen reader's eyes: on a private X server and a
# private session bus with the accessibility bus, the screen-reader switch
# turned on as a desktop does, an AT-SPI client finds the panel's caption by
# name, presses the button by its accessible action, and reads and copies
# the memo's text, which must be the console program's listing, line for
# line.
#
# The client is Debian's Python, for its AT-SPI binding (python3-pyatspi).
#
# Usage: screen_reader.sh IPADDRTABLE IPADDRTABLE-CLI
set -euo pipefail
gui=$1 cli=$2
source "$(dirname "$0")/private_x_server.sh"
client=$(dirname "$0")/screen_reader_client.py

# The switch lives on the accessibility bus's own object, which the session
# bus starts on first call; the program reads it as it starts.
dbus-run-session -- bash -c '
  set -euo pipefail
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<true>" >/dev/null
  "$1" & gui_pid=$!
  trap "kill $gui_pid 2>/dev/null || true" EXIT
  /usr/bin/python3 "$2" "$(basename "$1")" Panel1 >"$3"
' screen-reader "$gui" "$client" "$work/seen" >"$work/session.log" 2>&1 || {
  cat "$work/session.log"
  exit 1
}

listing=$("$cli")
for part in read copied; do
  seen=$(awk -v part="--- $part" '$0 == part { on = 1; next } /^--- / { on = 0 } on' "$work/seen")
  if [ "$seen" != "$listing" ]; then
    echo "the screen reader's $part text is not the console program's listing:"
    printf '%s\n' "$seen" | cat -A | head -n 20
    exit 1
  fi
done
echo "through AT-SPI: the caption read by name, the button pressed, and the memo read and copied as the listing ($(grep -c '^dwIndex' <<<"$listing") rows)"
