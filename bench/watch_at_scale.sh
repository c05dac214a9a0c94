#!/usr/bin/env bash
# What a watch costs on a host of 100,000 addresses, 768 on each of 131
# bridges: `ipaddrtable-cli --watch --json` while, ten times a second for
# 30 s, an address is added to one of them and the one added before is
# removed (so that no two tables are alike, and each read is listed). Prints, for each
# build: its CPU time per listing, against a one-shot `--json` listing's and
# the two dumps' floor (dump_floor); then the median and longest time from
# `ip address add` (or del) returning to the listing being read whole, for
# changes a second apart.
#
# Usage (as root): bench/watch_at_scale.sh [BUILD-DIR [BASELINE-CLI]]
#   BUILD-DIR defaults to build/release; BASELINE-CLI, another build of
#   ipaddrtable-cli (say, of an earlier commit) measured the same way.
# SECONDS_OF_CHANGES sets the churn's length (default 30). The namespace is
# private to this run; its addresses come from the documentation ranges and
# nothing is sent anywhere.
set -euo pipefail

build=$(realpath "${1:-build/release}")
baseline=${2:+$(realpath "$2")}
if [ -z "${IPADDRTABLE_BENCH_NETNS:-}" ]; then
  exec env IPADDRTABLE_BENCH_NETNS=1 unshare --net "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ip link set lo up
awk 'BEGIN {
  split("192.0.2 198.51.100 203.0.113", net, " ")
  for (i = 0; i < 100000; i++) {
    bridge = int(i / 768) + 1; n = i % 768
    if (n == 0) printf "link add br%d type bridge\nlink set br%d up\n", bridge, bridge
    printf "address add %s.%d/24 dev br%d\n", net[int(n / 256) + 1], n % 256, bridge
  }
}' >"$work/batch"
ip -batch "$work/batch"
echo "$(ip -4 -o addr show | wc -l) addresses on $(ip -o link show type bridge | wc -l) bridges"

for cli in "$build/cli/ipaddrtable-cli" ${baseline:+"$baseline"}; do
  python3 - "$cli" "$build/bench/dump_floor" "${SECONDS_OF_CHANGES:-30}" <<'PYTHON'
import os, resource, select, statistics, subprocess, sys, time
cli, floor, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])

def cpu_of_run(command, runs=11):
    times = []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return statistics.median(times)

def change(verb, host=254):
    subprocess.run(["ip", "address", verb, f"198.51.100.{host}/32", "dev", "br1"], check=True)

watch = subprocess.Popen([cli, "--watch", "--json"], stdout=subprocess.PIPE)
def cpu():
    fields = open(f"/proc/{watch.pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
def listing(timeout):
    if not select.select([watch.stdout], [], [], timeout)[0]:
        return False
    assert watch.stdout.readline().endswith(b"]\n"), "a listing cut short"
    return True

assert listing(30), "no first listing"
# Ten times a second; the listings come as the watch lets a burst settle.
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
churn_cpu = cpu() - before
# Changes a second apart, each listed on its own.
delays = []
for _ in range(5):
    for verb in ("add", "del"):
        time.sleep(1)
        change(verb)
        changed = time.monotonic()
        assert listing(30), "no listing after a change"
        delays.append(time.monotonic() - changed)
watch.terminate()
watch.wait()
once = cpu_of_run([cli, "--json"])
dumps = cpu_of_run([floor])
print(f"{cli}:")
per_listing = f"CPU {churn_cpu / listings * 1000:.1f} ms a listing" if listings else f"CPU {churn_cpu * 1000:.0f} ms"
print(f"  --watch --json, {seconds:.0f} s of 10 changes a second: {listings} listings, {per_listing}; "
      f"one --json listing {once * 1000:.1f} ms; the two dumps' floor {dumps * 1000:.1f} ms")
print(f"  listed a median {statistics.median(delays) * 1000:.0f} ms (longest {max(delays) * 1000:.0f} ms) "
      f"after the change")
PYTHON
done
