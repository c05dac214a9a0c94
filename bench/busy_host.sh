#!/usr/bin/env bash
# Reads on a host of 5,000 links, one IPv4 address each, while one link
# without an address has its MTU flipped at a steady rate (the counters, MTUs
# and states of a container host): ipaddrtable-cli against `ip -4 -o addr
# show`, taken in turns, at 0, 40 and 100 changes a second and as fast as
# `ip` makes them. Prints, for each rate, the rate the kernel announced, and
# each command's median wall time and its failed runs, as a table.
#
# Usage (as root): bench/busy_host.sh [BUILD-DIR [BASELINE-CLI]]
#   BUILD-DIR defaults to build/release; BASELINE-CLI, another build of
#   ipaddrtable-cli (say, of an earlier commit) to race in the same turns.
# RUNS sets the runs per command and rate (default 100). The namespace is
# private to this run; its addresses come from the documentation ranges and
# nothing is sent anywhere.
set -euo pipefail

build=$(realpath "${1:-build/release}")
baseline=${2:+$(realpath "$2")}
if [ -z "${IPADDRTABLE_BENCH_NETNS:-}" ]; then
  exec env IPADDRTABLE_BENCH_NETNS=1 unshare --net "$0" "$@"
fi
set -m  # the noise runs as a job of its own, so that it ends whole
runs=${RUNS:-100}
work=$(mktemp -d)
noise_pid=
trap '[ -n "$noise_pid" ] && kill -- -"$noise_pid" 2>/dev/null; rm -rf "$work"' EXIT

ip link set lo up
for pair in $(seq 0 2499); do echo "link add v$pair type veth peer name w$pair"; done >"$work/links"
ip -batch "$work/links"
# 750 documentation addresses, each on several links: a /32 may stand on many.
for pair in $(seq 0 2499); do
  for side in 0 1; do
    n=$(((pair * 2 + side) % 750))
    case $((n / 250)) in 0) net=192.0.2 ;; 1) net=198.51.100 ;; *) net=203.0.113 ;; esac
    link=$([ "$side" -eq 0 ] && echo v || echo w)$pair
    echo "address add $net.$((n % 250 + 1))/32 dev $link"
  done
done >"$work/addresses"
ip -batch "$work/addresses"
ip link add n0 type ifb

# time_runs COMMAND...: "median-seconds failed" over $runs runs
time_runs() {
  local failed=0 start end
  : >"$work/times"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || failed=$((failed + 1))
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) >>"$work/times"
  done
  printf '%s %s\n' "$(sort -n "$work/times" | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]/1e6}')" "$failed"
}

commands=("$build/cli/ipaddrtable-cli")
names=("ipaddrtable-cli")
if [ -n "$baseline" ]; then
  commands+=("$baseline")
  names+=("baseline")
fi
commands+=("ip -4 -o addr show")
names+=("ip -4 -o addr show")

echo "5,000 links, $(ip -4 -o addr show | wc -l) addresses, $runs runs per command and rate"
echo
echo "| changes a second: asked | announced | command | median (s) | failed |"
echo "|---|---|---|---|---|"
for rate in 0 40 100 most; do
  if [ "$rate" != 0 ]; then
    # One ip takes the changes, so that its start-up does not set the pace;
    # at "most", as fast as it takes them.
    pause=$(awk -v r="$rate" 'BEGIN {if (r != "most") printf "%.4f", 1 / r}')
    (while :; do
      echo "link set n0 mtu 1400"
      [ -z "$pause" ] || sleep "$pause"
      echo "link set n0 mtu 1500"
      [ -z "$pause" ] || sleep "$pause"
    done | ip -batch -) &
    noise_pid=$!
  fi
  ip -o monitor link >"$work/announced" &
  monitor_pid=$!
  started=$(date +%s%N)
  rows=()
  for i in "${!commands[@]}"; do
    # shellcheck disable=SC2086 # ip's words are meant to split
    read -r median failed < <(time_runs ${commands[$i]})
    rows+=("${names[$i]} | $median | $failed / $runs")
  done
  kill "$monitor_pid"
  wait "$monitor_pid" 2>/dev/null || true
  announced=$(awk -v n="$(grep -c ' n0:' "$work/announced")" -v ns="$(($(date +%s%N) - started))" \
    'BEGIN {printf "%.0f", n / (ns / 1e9)}')
  for row in "${rows[@]}"; do echo "| $rate | $announced | $row |"; done
  if [ -n "$noise_pid" ]; then
    kill -- -"$noise_pid"
    wait "$noise_pid" 2>/dev/null || true
    noise_pid=
  fi
done
