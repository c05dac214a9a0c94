#!/usr/bin/env bash
# Both programs answer --version with their name and the build's version and
# --help with their usage and options, with status 0 and without a display; an
# answer that cannot be written (a full device, a closed stdout) is one line
# on standard error and status 1; any other argument gets a line that names
# it and the usage line on standard error, and status 2.
#
# Usage: version_and_help.sh VERSION PROGRAM...
set -u
version=$1
shift
source "$(dirname "$0")/../../tools/checks.sh"

# answers STATUS PATTERN STREAMS PROGRAM ARGUMENT: what PROGRAM says on the
# stream STREAMS keeps (a shell redirection of the others) matches PATTERN,
# with STATUS; a failure says so in one line.
answers() {
  local want_status=$1 pattern=$2 streams=$3 out status
  shift 3
  out=$(eval 'env -u DISPLAY -u WAYLAND_DISPLAY "$@"' "$streams")
  status=$?
  echo "     status $status: $out"
  [ "$status" -eq "$want_status" ] && [[ "$out" == $pattern ]] &&
    { [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ]; }
}

for program in "$@"; do
  name=$(basename "$program")
  check "$name --version" answers 0 "$name $version" "2>&1" "$program" --version
  check "$name --help" answers 0 "usage: $program *[--version | --help]*--version*" "2>&1" "$program" --help
  check "$name --verbose" answers 2 "$program: *--verbose*usage: $program *" "2>&1 >/dev/null" "$program" --verbose
  for answer in --version --help; do
    check "$name $answer to /dev/full" answers 1 "$program: cannot write*" "2>&1 >/dev/full" "$program" "$answer"
    check "$name $answer to a closed stdout" answers 1 "$program: cannot write*" "2>&1 >&-" "$program" "$answer"
  done
done
finish
