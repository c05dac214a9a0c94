#!/usr/bin/env bash
# What linking the C++ runtime statically would save ipaddrtable-cli at
# start-up: builds the console program a second time with the runtime linked
# in (-static-libstdc++ -static-libgcc, as it once was), then runs both, in
# turns, for --version (start-up alone) and for a listing of this host's
# table, and prints the mean wall time of each, and their ratio.
#
# Usage: bench/runtime_linking.sh [RUNS]   (RUNS defaults to 2000)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2000}
cmake --preset program >/dev/null
cmake --build --preset program --target ipaddrtable-cli >/dev/null
static=build/runtime-linked-in
cmake -S . -B "$static" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc" >/dev/null
cmake --build "$static" --target ipaddrtable-cli >/dev/null
shared=build/program/cli/ipaddrtable-cli linked_in=$static/cli/ipaddrtable-cli
ldd "$shared" | grep -q 'libstdc++' || { echo "$shared does not load libstdc++" >&2; exit 1; }
! ldd "$linked_in" | grep -q 'libstdc++' || { echo "$linked_in loads libstdc++" >&2; exit 1; }

# mean_ms COMMAND...: the mean wall time of one run, in milliseconds, over
# $runs runs taken in blocks of 100 in turns with the other build.
for arguments in --version ""; do
  shared_ns=0 linked_in_ns=0
  for _ in $(seq $((runs / 100))); do
    for build in shared linked_in; do
      program=${!build} start=$(date +%s%N)
      # shellcheck disable=SC2086 # no arguments, or one
      for _ in $(seq 100); do "$program" $arguments >/dev/null; done
      declare "${build}_ns=$((${build}_ns + $(date +%s%N) - start))"
    done
  done
  awk -v what="${arguments:-a listing}" -v s="$shared_ns" -v l="$linked_in_ns" -v n="$runs" 'BEGIN {
    printf "%s, mean of %d runs: system libstdc++ %.3f ms, linked in %.3f ms (ratio %.2f)\n",
           what, n, s / n / 1e6, l / n / 1e6, s / l }'
done
