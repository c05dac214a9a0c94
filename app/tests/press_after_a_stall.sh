#!/usr/bin/env bash
# A press whose read stalls past its second costs that press alone: on a
# host of 3,000 addresses, in a network namespace of its own, the first
# press says it cannot read the table and the next one lists it whole.
#
# Usage: press_after_a_stall.sh IPADDRTABLE KERNEL-REFUSALS (needs root; exits
# 77 to skip without it, unless IPADDRTABLE_REQUIRE_NETNS is set)
set -euo pipefail
gui=$1 refusals=$2
if [ -z "${IN_NAMESPACE:-}" ]; then
  if ! unshare --net true 2>/dev/null; then
    echo "cannot make a network namespace (needs root)"
    [ -n "${IPADDRTABLE_REQUIRE_NETNS:-}" ] && exit 1
    exit 77
  fi
  IN_NAMESPACE=1 exec unshare --net "$0" "$@"
fi
source "$(dirname "$0")/private_x_server.sh"

ip link set lo up
for link in t0 t1 t2 t3; do
  ip link add "$link" type ifb
  for net in 192.0.2 198.51.100 203.0.113; do
    for host in $(seq 1 250); do echo "address add $net.$host/32 dev $link"; done
  done | ip -batch -
done
rows=$(ip -4 -o address show | wc -l)

LD_PRELOAD=$refusals IPADDRTABLE_REFUSE=stall "$gui" 2>"$work/said" &
gui_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
# Two presses of Button1, at 8,8 in the panel: the first stalls, the second reads.
xdotool mousemove --window "$window" 20 20 click 1 click 1
xdotool mousemove --window "$window" 180 200 click 1  # into the memo
for _ in $(seq 100); do
  xdotool key --window "$window" ctrl+a ctrl+c
  listed=$(timeout 5 xclip -o -selection clipboard 2>/dev/null | grep -c '^dwAddr ') || true
  [ "$listed" -ge "$rows" ] && break
  sleep 0.1
done
said=$(cat "$work/said")
if [ "$listed" -ne "$rows" ] || [ "$said" != "ipaddrtable: cannot read the IPv4 address table" ]; then
  echo "after a press that stalled and one more: $listed of $rows rows listed; standard error said '$said'"
  exit 1
fi
echo "a press that stalled said so once, and the next listed all $rows rows"
