#!/usr/bin/env bash
# Times ipaddrtable-cli against `ip -4 -o addr show` on one network namespace
# holding 10,000 and then 100,000 IPv4 addresses, and prints the ratios.
#
# Usage (as root): bench/cli_vs_iproute2.sh [path/to/ipaddrtable-cli]
# The namespace is private to this run and gone when it ends. Addresses come
# from the documentation ranges, the same 768 on each of many bridges; nothing
# is sent anywhere.
set -euo pipefail

cli=$(realpath "${1:-build/release/cli/ipaddrtable-cli}")
if [ -z "${IPADDRTABLE_BENCH_NETNS:-}" ]; then
  IPADDRTABLE_BENCH_NETNS=1 exec unshare --net "$0" "$cli"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

per_bridge=768
bridges=0
# Grows the namespace to $1 addresses, one `ip -batch` for all of them.
grow_to() {
  local target=$1 have batch=$work/batch
  have=$(ip -4 -o addr show | wc -l)
  : >"$batch"
  while [ "$have" -lt "$target" ]; do
    bridges=$((bridges + 1))
    echo "link add br$bridges type bridge" >>"$batch"
    echo "link set br$bridges up" >>"$batch"
    for net in 192.0.2 198.51.100 203.0.113; do
      for host in $(seq 0 255); do
        [ "$have" -ge "$target" ] && break 2
        echo "address add $net.$host/24 dev br$bridges" >>"$batch"
        have=$((have + 1))
      done
    done
  done
  ip -batch "$batch"
}

# Runs the two commands in turn, $1 times each, and prints the median wall
# time of each in seconds. Taking turns spreads the machine's changing load
# over both alike; the median shrugs off the odd slow run.
race() {
  local runs=$1 i t0 t1 t2
  for i in $(seq "$runs"); do
    t0=$EPOCHREALTIME
    "$cli" >/dev/null
    t1=$EPOCHREALTIME
    ip -4 -o addr show >/dev/null
    t2=$EPOCHREALTIME
    echo "$t0 $t1 $t2"
  done | awk '{ ours[NR] = $2 - $1; theirs[NR] = $3 - $2 }
              function median(a, n,   i, j, t) {
                for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
                return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
              }
              END { print median(ours, NR), median(theirs, NR) }'
}

declare -A ours
for size in 10000 100000; do
  SECONDS=0
  grow_to "$size"
  printf 'namespace holds %d addresses (built in %d s)\n' "$(ip -4 -o addr show | wc -l)" "$SECONDS"
  [ "$("$cli" | grep -c '^dwAddr')" -eq "$size" ] || { echo "ipaddrtable-cli did not list $size rows" >&2; exit 1; }
  race 3 >/dev/null  # warm up
  read -r ours[$size] theirs < <(race 41)
  awk -v n="$size" -v o="${ours[$size]}" -v t="$theirs" 'BEGIN {
    printf "at %d addresses, median of 41: ipaddrtable-cli %.1f ms, ip -4 -o addr show %.1f ms, ratio %.2f\n",
           n, o * 1000, t * 1000, o / t }'
done
awk -v small="${ours[10000]}" -v large="${ours[100000]}" \
  'BEGIN { printf "ipaddrtable-cli at 100,000 against 10,000 addresses: %.1f times the time\n", large / small }'
