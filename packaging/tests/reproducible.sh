#!/usr/bin/env bash
# Builds the release files twice from the same commit, in two folders, and
# checks that each is the same to the byte. Leaves the first build's files in
# build/package/release-files.
set -euo pipefail
cd "$(dirname "$0")/../.."
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
tools/release build/package >/dev/null
tools/release "$again" >/dev/null
failures=0
for file in build/package/release-files/*; do
  [ -f "$file" ] || continue  # cpack's own working folder
  twin=$again/release-files/$(basename "$file")
  if [ -f "$twin" ] && cmp -s "$file" "$twin"; then
    echo "ok   $(basename "$file") ($(stat -c %s "$file") bytes, sha256 $(sha256sum "$file" | cut -c1-16)…) is the same in both builds"
  else
    echo "FAIL $(basename "$file") differs between two builds of one commit"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
