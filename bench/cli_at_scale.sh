#!/usr/bin/env bash
# Times ipaddrtable-cli on a network namespace of 10,000, 50,000 and 100,000
# IPv4 addresses laid out two ways, against references, and prints ratios:
#   - spread: 768 addresses on each of many bridges (a host with many links);
#   - one link: every address on one veth (a hosting or anycast server),
#     where the kernel's dump of a link resumes each datagram by walking past
#     what it sent, so its cost grows with the square of the addresses.
# --json races the text listing and `ip -j -4 addr show` in the same turns
# (wall time). Then --watch: how long its first listing takes, how long
# after a change (from `ip` returning) its listing is out, its CPU time over
# 10 s of nothing changing, its CPU time per listing while the table changes
# ten times a second, and its resident memory after that.
# The references, in the same runs, taken in turns:
#   - the floor: dump_floor, the two dumps a snapshot needs (the addresses and
#     the links) read to their end and nothing else; and dump_floor
#     --with-probe, which dumps the addresses twice as a size probe and a
#     fill each dumping them would; compared in CPU time (user + system),
#     and the first in wall time too;
#   - `ip -4 -o addr show`; compared in wall time, and the floor with it, for
#     how near to `ip` any program that makes the two dumps can come.
#
# Usage (as root): bench/cli_at_scale.sh [BUILD-DIR [BASELINE-CLI...]]
#   BUILD-DIR defaults to build/release; each BASELINE-CLI, another build of
#   ipaddrtable-cli (say, of an earlier commit, or of a branch without some
#   mechanism) to race in the same turns.
# RUNS sets the runs per command (default 21); LAYOUTS, the layouts (default
# "spread one-link"); SIZES, the numbers of addresses (default "10000 50000
# 100000"); CHURN_SECONDS, how long the watch sees changes (default 10). The
# namespaces are private to this run and gone when it ends. Addresses come from the documentation
# ranges only (on one link, each local address with many peers); nothing is
# sent anywhere.
set -euo pipefail
exec 3>&2  # standard error, for what fails where the timings are read

build=$(realpath "${1:-build/release}")
baselines=()
for given in "${@:2}"; do baselines+=("$(realpath "$given")"); done
cli=$build/cli/ipaddrtable-cli floor=$build/bench/dump_floor
runs=${RUNS:-21}
if [ -z "${IPADDRTABLE_BENCH_NETNS:-}" ]; then
  for layout in ${LAYOUTS:-spread one-link}; do
    IPADDRTABLE_BENCH_NETNS=$layout unshare --net "$0" "$@"
  done
  exit 0
fi
layout=$IPADDRTABLE_BENCH_NETNS

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ranges=(192.0.2 198.51.100 203.0.113)

bridges=0
# Grows the namespace to $1 addresses, one `ip -batch` for all of them.
grow_spread() {
  local target=$1 have batch=$work/batch
  have=$(ip -4 -o addr show | wc -l)
  : >"$batch"
  while [ "$have" -lt "$target" ]; do
    bridges=$((bridges + 1))
    echo "link add br$bridges type bridge" >>"$batch"
    echo "link set br$bridges up" >>"$batch"
    for net in "${ranges[@]}"; do
      for host in $(seq 0 255); do
        [ "$have" -ge "$target" ] && break 2
        echo "address add $net.$host/24 dev br$bridges" >>"$batch"
        have=$((have + 1))
      done
    done
  done
  ip -batch "$batch"
}

# The same, every address on the veth l0: local addresses with peers, each
# pair once (768 peers to a local address).
grow_one_link() {
  local target=$1 have
  ip link show l0 >/dev/null 2>&1 || { ip link add l0 type veth peer name l1 && ip link set l0 up && ip link set l1 up; }
  have=$(ip -4 -o addr show | wc -l)
  awk -v have="$have" -v target="$target" 'BEGIN {
    split("192.0.2 198.51.100 203.0.113", net, " ")
    for (i = have; i < target; i++) {
      l = int(i / 768); p = i % 768
      printf "address add %s.%d peer %s.%d dev l0\n", net[int(l / 256) + 1], l % 256, net[int(p / 256) + 1], p % 256
    }
  }' >"$work/batch"
  ip -batch "$work/batch"
}

# race RUNS COMMAND...: runs the commands in turn, RUNS times each, and prints
# for each one line: its median wall time and its median CPU time (user plus
# system), in seconds. Taking turns spreads the machine's changing load over
# all alike, and each turn starts one command further on, so that no command
# always has the first seat; the median shrugs off the odd slow run.
race() {
  local runs=$1 i k c
  shift
  local TIMEFORMAT='%R %U %S'
  for i in $(seq "$runs"); do
    for k in $(seq 0 $(($# - 1))); do
      c=$(((k + i - 1) % $# + 1))
      # time's figures go to awk; a command that fails says why, and ends the race.
      # shellcheck disable=SC2086 # a command is its words
      { time ${!c} >/dev/null 2>"$work/said" || { echo "'${!c}' failed: $(cat "$work/said")" >&3; exit 1; }; } 2>&1 |
        awk -v c="$c" '{ print c, $1, $2 + $3 }'
    done
  done | awk '{ wall[$1, ++n[$1]] = $2; cpu[$1, n[$1]] = $3 }
              function median(a, c, m,   i, j, t, v) {
                for (i = 1; i <= m; i++) v[i] = a[c, i]
                for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
                return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
              }
              END { for (c = 1; c in n; c++) print median(wall, c, n[c]), median(cpu, c, n[c]) }'
}

# watch_figures CLI NAME: starts CLI --watch --json, waits for its first
# listing, measures its CPU time in the second after it (when the watch makes
# the next listing's room) and over 10 s of nothing changing, then adds an
# address five times (taking it away again after each listing) and prints
# the median time from `ip` returning to the listing read whole. It reads as
# a client that takes what is there does, into a buffer it keeps: Python's
# readline alone takes longer over 20 MB than the watch takes to list them.
# Last, for $CHURN_SECONDS (default 10), ten times a second it adds an
# address and removes the one added before (so that no two tables are alike
# and each read is listed), and prints the watch's CPU time per listing.
watch_figures() {
  python3 - "$1" "$2" "${CHURN_SECONDS:-10}" <<'PYTHON'
import os, select, statistics, subprocess, sys, time
cli, name, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
started = time.monotonic()
watch = subprocess.Popen([cli, "--watch", "--json"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
# One buffer for every listing, its pages touched before the first, as a
# client that keeps its buffer has them: new pages for each would be the
# reader's cost, not the watch's.
out, room, used = watch.stdout.fileno(), bytearray(64 << 20), 0
room[::4096] = bytes(len(room) // 4096)
view = memoryview(room)
def listing(timeout=30):
    global used
    deadline = time.monotonic() + timeout
    end = room.find(b"\n", 0, used)
    while end < 0:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([out], [], [], left)[0]:
            return False
        start = used
        read = os.readv(out, [view[used:]])
        assert read, "the watch ended, or a listing is larger than the buffer"
        used += read
        end = room.find(b"\n", start, used)
    assert room[end - 1] == ord("]"), "a listing cut short"
    rest = used - end - 1
    room[:rest] = room[end + 1:used]
    used = rest
    return True
def cpu():
    fields = open(f"/proc/{watch.pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
def change(verb, host=254):
    subprocess.run(["ip", "address", verb, f"198.51.100.{host}/32", "dev", "lo"], check=True)
assert listing(), "no first listing"
first_listing = time.monotonic() - started
first = cpu()
time.sleep(1)
before = cpu()
time.sleep(10)
settling, idle = before - first, cpu() - before
delays = []
for _ in range(5):
    for verb in ("add", "del"):
        change(verb)
        changed = time.monotonic()
        assert listing(), "no listing after a change"
        delays.append(time.monotonic() - changed)
before, listings, step = cpu(), 0, 0
end = time.monotonic() + seconds
while time.monotonic() < end:
    change("add", step % 200)
    if step > 0:
        change("del", (step - 1) % 200)
    step += 1
    tick = time.monotonic() + 0.1
    while (left := tick - time.monotonic()) > 0:
        listings += listing(left)
change("del", (step - 1) % 200)
while listing(2):
    listings += 1
churn = cpu() - before
def memory(field):
    for line in open(f"/proc/{watch.pid}/status"):
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024
resident, peak = memory("VmRSS"), memory("VmHWM")
watch.terminate()
watch.wait()
per_listing = f"{churn / listings * 1000:.1f} ms of CPU a listing" if listings else f"no listing, {churn * 1000:.0f} ms of CPU"
print(f"  --watch ({name}): first listing read whole {first_listing * 1000:.0f} ms after it started; "
      f"listed a median {statistics.median(delays) * 1000:.0f} ms "
      f"(longest {max(delays) * 1000:.0f} ms) after the change; CPU in the second after its first listing: "
      f"{settling * 1000:.0f} ms, over 10 s of no change after that: {idle * 1000:.0f} ms; "
      f"{seconds:.0f} s of ten changes a second: {listings} listings, {per_listing}; "
      f"resident {resident:.0f} MB at the end, {peak:.0f} MB at most")
PYTHON
}

# watch_figures for this build, and for each baseline.
watch_all() {
  local each
  watch_figures "$cli" "this build"
  for each in "${baselines[@]}"; do watch_figures "$each" "baseline $each"; done
}

ip link set lo up
echo "$layout, $(ip -4 -o addr show | wc -l) address before it grows:"
watch_all
for size in ${SIZES:-10000 50000 100000}; do
  SECONDS=0
  if [ "$layout" = spread ]; then grow_spread "$size"; else grow_one_link "$size"; fi
  printf '%s, %d addresses (built in %d s):\n' "$layout" "$(ip -4 -o addr show | wc -l)" "$SECONDS"
  [ "$("$cli" | grep -c '^dwAddr')" -eq "$size" ] || { echo "ipaddrtable-cli did not list $size rows" >&2; exit 1; }
  commands=("$cli" "$floor" "$floor --with-probe" "ip -4 -o addr show" "$cli --json" "ip -j -4 addr show")
  commands+=("${baselines[@]}")
  race 2 "${commands[@]}" >/dev/null  # warm up
  race "$runs" "${commands[@]}" >"$work/times"
  { read -r cw cc; read -r fw fc; read -r _ pc; read -r iw _; read -r jw _; read -r ijw _; } <"$work/times"
  awk -v r="$runs" -v cw="$cw" -v cc="$cc" -v fc="$fc" -v fw="$fw" -v pc="$pc" -v iw="$iw" -v jw="$jw" -v ijw="$ijw" 'BEGIN {
    printf "  medians of %d, CPU time: ipaddrtable-cli %.1f ms; floor %.1f ms (ratio %.2f); floor with a probe dump %.1f ms (ratio %.2f)\n",
           r, cc * 1000, fc * 1000, cc / fc, pc * 1000, cc / pc
    printf "  medians of %d, wall time: ipaddrtable-cli %.1f ms; floor %.1f ms (ratio %.2f); ip -4 -o addr show %.1f ms (ratio %.2f); floor to ip %.2f\n",
           r, cw * 1000, fw * 1000, cw / fw, iw * 1000, cw / iw, fw / iw
    printf "  medians of %d, wall time: --json %.1f ms; to the text listing %.2f; to ip -j -4 addr show (%.1f ms) %.2f\n",
           r, jw * 1000, jw / cw, ijw * 1000, jw / ijw }'
  # The baselines' lines follow the six above, in the order given.
  for each in "${baselines[@]}"; do
    read -r bw bc
    awk -v r="$runs" -v name="$each" -v cw="$cw" -v cc="$cc" -v iw="$iw" -v bw="$bw" -v bc="$bc" 'BEGIN {
      printf "  medians of %d, baseline %s: wall %.1f ms (ratio %.2f to ip), CPU %.1f ms; this build to it: wall %.2f, CPU %.2f\n",
             r, name, bw * 1000, bw / iw, bc * 1000, cw / bw, cc / bc }'
  done < <(tail -n +7 "$work/times")
  watch_all
done
