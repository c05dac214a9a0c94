#!/usr/bin/env bash
# Both programs answer --version with the build's version and --help with
# their usage, with status 0 and without a display; any other argument gets
# the usage line on standard error and status 2.
#
# Usage: version_and_help.sh VERSION PROGRAM...
set -u
version=$1
shift
failures=0
for program in "$@"; do
  name=$(basename "$program")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version 2>&1)
  status=$?
  [ "$status" -eq 0 ] && [ "$out" = "$program $version" ] || { echo "FAIL $name --version: status $status, '$out'"; failures=$((failures + 1)); }
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help 2>&1)
  status=$?
  [ "$status" -eq 0 ] && [[ "$out" == "usage: $program [--version | --help]"* ]] || { echo "FAIL $name --help: status $status, '$out'"; failures=$((failures + 1)); }
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --verbose 2>/dev/null)
  status=$?
  [ "$status" -eq 2 ] && [ -z "$out" ] || { echo "FAIL $name --verbose: status $status, '$out'"; failures=$((failures + 1)); }
done
echo "$failures failed"
exit $((failures > 0))
