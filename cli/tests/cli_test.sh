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
expect "no netlink socket" 1 "$cli: cannot read the IPv4 address table" env LD_PRELOAD="$no_sockets" "$cli"
if [ -n "$no_large_blocks" ]; then
  expect "out of memory" 1 "$cli: out of memory" env LD_PRELOAD="$no_large_blocks" "$cli"
else
  echo "skip out of memory: no preloaded malloc under this build's sanitizer"
fi
exit $((failures > 0))
