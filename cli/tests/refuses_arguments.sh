#!/usr/bin/env bash
# Any argument gets one line of usage on standard error, nothing on standard
# output, and exit status 2.
set -u
cli=$1
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
for arguments in "x" "--help" "-h extra"; do
  out=$("$cli" $arguments 2>"$err_file"); status=$?
  err=$(cat "$err_file")
  if [ "$status" -ne 2 ] || [ -n "$out" ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || [[ "$err" != usage:* ]]; then
    echo "with '$arguments': status $status, stdout '$out', stderr '$err'"
    exit 1
  fi
done
echo "arguments refused"
