#!/usr/bin/env bash
# Times ipaddrtable-cli on one network namespace holding 10,000 and then
# 100,000 IPv4 addresses, against two references, and prints the ratios:
#   - the floor: dump_floor, which makes the same three dumps as a snapshot
#     and only reads them to their end; compared in CPU time (user + system);
#   - `ip -4 -o addr show`; compared in wall time.
#
# Usage (as root): bench/cli_at_scale.sh [BUILD-DIR]   (default build/release)
# The namespace is private to this run and gone when it ends. Addresses come
# from the documentation ranges, the same 768 on each of many bridges; nothing
# is sent anywhere.
set -euo pipefail

build=$(realpath "${1:-build/release}")
cli=$build/cli/ipaddrtable-cli floor=$build/bench/dump_floor
if [ -z "${IPADDRTABLE_BENCH_NETNS:-}" ]; then
  IPADDRTABLE_BENCH_NETNS=1 exec unshare --net "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

# race RUNS COMMAND...: runs the commands in turn, RUNS times each, and prints
# for each one line: its median wall time and its median CPU time (user plus
# system), in seconds. Taking turns spreads the machine's changing load over
# all alike; the median shrugs off the odd slow run.
race() {
  local runs=$1 i c
  shift
  local TIMEFORMAT='%R %U %S'
  for i in $(seq "$runs"); do
    for c in $(seq $#); do
      # shellcheck disable=SC2086 # a command is its words
      { time ${!c} >/dev/null; } 2>&1 | awk -v c="$c" '{ print c, $1, $2 + $3 }'
    done
  done | awk '{ wall[$1, ++n[$1]] = $2; cpu[$1, n[$1]] = $3 }
              function median(a, c, m,   i, j, t, v) {
                for (i = 1; i <= m; i++) v[i] = a[c, i]
                for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
                return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
              }
              END { for (c = 1; c in n; c++) print median(wall, c, n[c]), median(cpu, c, n[c]) }'
}

runs=41
declare -A ours
for size in 10000 100000; do
  SECONDS=0
  grow_to "$size"
  printf 'namespace holds %d addresses (built in %d s)\n' "$(ip -4 -o addr show | wc -l)" "$SECONDS"
  [ "$("$cli" | grep -c '^dwAddr')" -eq "$size" ] || { echo "ipaddrtable-cli did not list $size rows" >&2; exit 1; }
  race 3 "$cli" "$floor" "ip -4 -o addr show" >/dev/null  # warm up
  { read -r cli_wall cli_cpu; read -r floor_wall floor_cpu; read -r ip_wall ip_cpu; } < <(race "$runs" "$cli" "$floor" "ip -4 -o addr show")
  ours[$size]=$cli_cpu
  awk -v n="$size" -v r="$runs" -v cw="$cli_wall" -v cc="$cli_cpu" -v fc="$floor_cpu" -v iw="$ip_wall" 'BEGIN {
    printf "at %d addresses, medians of %d: CPU time ipaddrtable-cli %.1f ms, the dumps alone %.1f ms, ratio %.2f\n",
           n, r, cc * 1000, fc * 1000, cc / fc
    printf "at %d addresses, medians of %d: wall time ipaddrtable-cli %.1f ms, ip -4 -o addr show %.1f ms, ratio %.2f\n",
           n, r, cw * 1000, iw * 1000, cw / iw }'
done
awk -v small="${ours[10000]}" -v large="${ours[100000]}" \
  'BEGIN { printf "ipaddrtable-cli at 100,000 against 10,000 addresses: %.1f times the CPU time\n", large / small }'
