#!/usr/bin/env bash
# The console program's contract at its edges: an argument it does not take
# gets a line that names it, the usage line and status 2 (on Linux, Windows'
# -? too); a table that cannot be read gets one line on standard
# error and status 1, and so does memory that runs out; none prints anything
# on standard output. Standard streams that were closed stay closed, and no
# socket takes their place.
set -u
cli=$1 no_sockets=$2 no_large_blocks=$3 kernel_refusals=$4
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
source "$(dirname "$0")/../../tools/checks.sh"

# ends STATUS STDERR-PREFIX COMMAND...: COMMAND prints nothing on standard
# output and one line on standard error that starts with STDERR-PREFIX, with
# STATUS.
ends() {
  local want_status=$1 want_err=$2 out err status
  shift 2
  out=$("$@" 2>"$err_file")
  status=$?
  err=$(cat "$err_file")
  echo "     status $status, stdout '$out', stderr '$err'"
  [ "$status" -eq "$want_status" ] && [ -z "$out" ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] &&
    [[ "$err" == $want_err* ]]
}

# refused ARGUMENT...: nothing on standard output, status 2, and on standard
# error a line that names the last argument, then the usage line.
refused() {
  local out err status
  out=$("$cli" "$@" 2>"$err_file")
  status=$?
  err=$(cat "$err_file")
  echo "     status $status, stdout '$out', stderr '$err'"
  [ "$status" -eq 2 ] && [ -z "$out" ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 2 ] &&
    [[ "$(head -n 1 <<<"$err")" == "$cli: "*"${*: -1}"* ]] && [[ "$(tail -n 1 <<<"$err")" == "usage: $cli "* ]]
}
for arguments in x --verbose -? "/?" "--json x" "--watch --json --bogus"; do
  # shellcheck disable=SC2086 # each is words
  check "refused: $arguments" refused $arguments
done
check "a full standard output" ends 1 "$cli: cannot write to standard output:" sh -c 'exec "$0" >/dev/full' "$cli"
check "no netlink socket" ends 1 "$cli: cannot read the IPv4 address table" env LD_PRELOAD="$no_sockets" "$cli"
check "a closed standard output" ends 1 "$cli: cannot write to standard output: Bad file descriptor" \
  sh -c 'exec "$0" >&-' "$cli"

# A closed standard error: a failed read and a full listing end as they do
# with it on /dev/null.
# run REFUSAL STDERR: the program with the kernel refusing as REFUSAL says
# (nothing: as usual) and standard error redirected as STDERR says.
run() { sh -c "exec env LD_PRELOAD='$kernel_refusals' IPADDRTABLE_REFUSE=$1 \"\$0\" 2$2" "$cli"; }
listed=$(run "" ">/dev/null") listed_status=$?
closed=$(run "" ">&-") closed_status=$?
same=false
[ "$listed_status" -eq 0 ] && [ "$closed_status" -eq 0 ] && [ "$closed" = "$listed" ] && same=true
check "a closed standard error: a full listing, status $closed_status, as on /dev/null ($listed_status)" "$same"
run sockets ">&-" >/dev/null
status=$?
check "a closed standard error: a failed read, status $status" [ "$status" -eq 1 ]
if [ -n "$no_large_blocks" ]; then
  # A small table needs no large block: its listing is whole, as without the refusal.
  short=$(env LD_PRELOAD="$no_large_blocks" "$cli")
  status=$?
  whole=false
  [ "$status" -eq 0 ] && [ "$short" = "$listed" ] && whole=true
  check "a small table where large blocks are refused: status $status, the whole listing" "$whole"
  # A table too large for what memory is left: 3,000 rows, 72 KB.
  if unshare --net true 2>/dev/null; then
    batch=$(mktemp)
    for link in 0 1 2 3; do
      echo "link add i$link type ifb"
      for host in $(seq 1 250); do
        for net in 192.0.2 198.51.100 203.0.113; do echo "address add $net.$host/32 dev i$link"; done
      done
    done >"$batch"
    check "no room for the table" ends 1 "$cli: out of memory" \
      unshare --net sh -c 'ip -batch "$1" && exec env LD_PRELOAD="$2" "$0"' "$cli" "$batch" "$no_large_blocks"
    # watch_without_room: a watch whose memory runs out once its first
    # listing is out goes on; what it cannot list then is a line on standard
    # error, and SIGTERM ends it with status 0.
    watch_without_room() {
      local out err pid status=none lines=0 alive=no said
      out=$(mktemp) err=$(mktemp)
      unshare --net sh -c 'ip -batch "$1" && exec env LD_PRELOAD="$2" IPADDRTABLE_REFUSE_LARGE=after-listing "$0" --watch' \
        "$cli" "$batch" "$no_large_blocks" >"$out" 2>"$err" &
      pid=$!
      for _ in $(seq 100); do grep -qx -- -- "$out" && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      if nsenter --net="/proc/$pid/ns/net" ip address add 192.0.2.250/32 dev lo 2>/dev/null; then
        for _ in $(seq 50); do [ -s "$err" ] && break; sleep 0.1; done
      fi
      kill -0 "$pid" 2>/dev/null && alive=yes
      kill -TERM "$pid" 2>/dev/null
      wait "$pid"
      status=$?
      lines=$(grep -cx -- -- "$out")
      said=$(sort -u "$err")
      rm -f "$out" "$err"
      echo "     listings $lines, running after the change: $alive, status $status, stderr '$said'"
      [ "$lines" -eq 1 ] && [ "$alive" = yes ] && [ "$status" -eq 0 ] && [ "$said" = "$cli: out of memory" ]
    }
    check "memory that runs out after a watch's first listing" watch_without_room
    rm -f "$batch"
  else
    echo "skip no room for the table: cannot make a network namespace (needs root)"
  fi
  # Address space that runs out anywhere from the program's start to its
  # last line: no limit may end the program with a signal, and what it says
  # is one line. Below some limit the dynamic loader fails before any of the
  # program runs (Debian 12's says so, status 127; Debian 13's crashes): the
  # sweep starts at the first limit where it gets as far as --version.
  start=$(for limit in $(seq 1000 20 16000); do
    (ulimit -v "$limit" && exec "$cli" --version >/dev/null 2>&1) && { echo "$limit"; break; }
  done)
  # every_limit_ends_in_a_line: no limit of the sweep ends the program with a
  # signal or more than one line; each that does is named.
  every_limit_ends_in_a_line() {
    local limit err status bad=0
    for limit in $(seq "${start:?the program did not start with 16000 KB}" 20 $((start + 5000))); do
      err=$(ulimit -v "$limit" && exec "$cli" 2>&1 >/dev/null)
      status=$?
      if [ "$status" -gt 128 ] || { [ "$status" -ne 0 ] && [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ]; }; then
        echo "     address space of $limit KB: status $status, stderr '$err'"
        bad=1
      fi
    done
    return "$bad"
  }
  check "address space limits of $start to $((start + 5000)) KB: no signal, one line" every_limit_ends_in_a_line
else
  echo "skip out of memory: no preloaded malloc or address-space limit under this build's sanitizer"
fi
finish
