#!/usr/bin/env bash
# What ipaddrtable-cli costs to start, above any C++ program's start: races
# `ipaddrtable-cli --version` against a program that does nothing, linked
# with the same shared libraries (libstdc++, libmnl, libm), in blocks of 100
# runs taken in turns, and prints the mean wall time of a run of each and
# their ratio. Each run is started from a shell loop, whose fork and exec are
# in both figures alike.
#
# Usage: bench/start_up.sh [BUILD-DIR [RUNS]]   (build/release, 2000 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release} runs=${2:-2000}
cli=$build/cli/ipaddrtable-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'int main() { return 0; }' >"$work/nothing.cpp"
c++ -O2 -o "$work/nothing" "$work/nothing.cpp" -Wl,--no-as-needed -lstdc++ -lmnl -lm
for library in libstdc++ libmnl libm; do
  ldd "$cli" | grep -q "$library" || { echo "$cli does not load $library" >&2; exit 1; }
done

total_cli=0 total_nothing=0
for _ in $(seq $((runs / 100))); do
  for which in cli nothing; do
    if [ "$which" = cli ]; then program=("$cli" --version); else program=("$work/nothing"); fi
    start=$(date +%s%N)
    for _ in $(seq 100); do "${program[@]}" >/dev/null; done
    declare "total_$which=$((total_$which + $(date +%s%N) - start))"
  done
done
awk -v c="$total_cli" -v n="$total_nothing" -v runs="$runs" 'BEGIN {
  printf "mean of %d runs: ipaddrtable-cli --version %.3f ms, a program that does nothing %.3f ms (ratio %.3f)\n",
         runs, c / runs / 1e6, n / runs / 1e6, c / n }'
