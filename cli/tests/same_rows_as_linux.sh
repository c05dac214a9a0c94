#!/usr/bin/env bash
# The Windows build under Wine, asking the platform's own GetIpAddrTable, and
# the Linux build list the same (index, address, mask) rows for this host.
# Broadcast values and types differ by design, and so may the order.
#
# Usage: same_rows_as_linux.sh EMULATOR IPADDRTABLE-CLI.EXE IPADDRTABLE-CLI
set -euo pipefail
emulator=$1 windows=$2 linux=$3
if [ ! -x "$linux" ]; then
  echo "no Linux build at $linux to compare with"
  exit 77
fi
# The index, address and mask lines of each block, as one line per row.
rows() { tr -d '\r' | awk '/^dwIndex/ { i = $2 } /^dwAddr/ { a = $2 } /^dwMask/ { print i, a, $2 }' | sort; }
windows_rows=$("$emulator" "$windows" | rows)
linux_rows=$("$linux" | rows)
if [ "$windows_rows" != "$linux_rows" ]; then
  printf 'under Wine:\n%s\non Linux:\n%s\n' "$windows_rows" "$linux_rows"
  exit 1
fi
printf 'the same %d rows under Wine and on Linux\n' "$(printf '%s\n' "$linux_rows" | wc -l)"
