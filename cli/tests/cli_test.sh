#!/usr/bin/env bash
# The console program's contract at its edges: any argument gets one line of
# usage and status 2; a table that cannot be read gets one line on standard
# error and status 1, and so does memory that runs out; none prints anything
# on standard output.
set -u
cli=$1 no_sockets=$2 no_large_blocks=$3
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
failures=0

# expect NAME STATUS STDERR-PREFIX COMMAND...
expect() {
  local name=$1 want_status=$2 want_err=$3 out err status
  shift 3
  out=$("$@" 2>"$err_file")
  status=$?
  err=$(cat "$err_file")
  if [ "$status" -ne "$want_status" ] || [ -n "$out" ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] ||
    [[ "$err" != $want_err* ]]; then
    echo "FAIL $name: status $status, stdout '$out', stderr '$err'"
    failures=$((failures + 1))
  else
    echo "ok   $name: $err"
  fi
}

expect "an argument" 2 "usage:" "$cli" x
expect "-h" 2 "usage:" "$cli" -h
expect "two arguments" 2 "usage:" "$cli" --version extra
expect "a full standard output" 1 "$cli: cannot write to standard output:" sh -c 'exec "$0" >/dev/full' "$cli"
expect "no netlink socket" 1 "$cli: cannot read the IPv4 address table" env LD_PRELOAD="$no_sockets" "$cli"
if [ -n "$no_large_blocks" ]; then
  expect "out of memory" 1 "$cli: out of memory" env LD_PRELOAD="$no_large_blocks" "$cli"
  # Address space that runs out anywhere from the program's start to its
  # last line: no limit may end the program with a signal, and what it says
  # is one line. Below some limit the dynamic loader fails before any of the
  # program runs (Debian 12's says so, status 127; Debian 13's crashes): the
  # sweep starts at the first limit where it gets as far as --version.
  start=$(for limit in $(seq 1000 20 6000); do
    (ulimit -v "$limit" && exec "$cli" --version >/dev/null 2>&1) && { echo "$limit"; break; }
  done)
  signalled=0
  for limit in $(seq "${start:?the program did not start with 6000 KB}" 20 $((start + 5000))); do
    err=$(ulimit -v "$limit" && exec "$cli" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -gt 128 ] || { [ "$status" -ne 0 ] && [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ]; }; then
      echo "FAIL address space of $limit KB: status $status, stderr '$err'"
      signalled=$((signalled + 1))
    fi
  done
  [ "$signalled" -eq 0 ] && echo "ok   address space limits of $start to $((start + 5000)) KB: no signal, one line"
  failures=$((failures + signalled))
else
  echo "skip out of memory: no preloaded malloc or address-space limit under this build's sanitizer"
fi
exit $((failures > 0))
