#!/usr/bin/env bash
# Both programs answer --version with their name and the build's version and
# --help with their usage, with status 0 and without a display; an answer that
# cannot be written (a full device, a closed stdout) is one line on standard
# error and status 1; any other argument gets the usage line on standard
# error and status 2.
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
  [ "$status" -eq 0 ] && [ "$out" = "$name $version" ] || { echo "FAIL $name --version: status $status, '$out'"; failures=$((failures + 1)); }
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help 2>&1)
  status=$?
  [ "$status" -eq 0 ] && [[ "$out" == "usage: $program [--version | --help]"* ]] || { echo "FAIL $name --help: status $status, '$out'"; failures=$((failures + 1)); }
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --verbose 2>/dev/null)
  status=$?
  [ "$status" -eq 2 ] && [ -z "$out" ] || { echo "FAIL $name --verbose: status $status, '$out'"; failures=$((failures + 1)); }
  for answer in --version --help; do
    for output in /dev/full closed; do
      if [ "$output" = closed ]; then
        err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$answer" 2>&1 >&-)
      else
        err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$answer" 2>&1 >"$output")
      fi
      status=$?
      [ "$status" -eq 1 ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && [[ "$err" == "$program: cannot write"* ]] ||
        { echo "FAIL $name $answer to $output: status $status, '$err'"; failures=$((failures + 1)); }
    done
  done
done
echo "$failures failed"
exit $((failures > 0))
