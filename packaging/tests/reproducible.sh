#!/usr/bin/env bash
# Builds every platform's release files twice from the same commit, in two
# folders, and checks that each file is the same to the byte. Leaves the
# first build's files where tools/release puts them by default.
set -euo pipefail
cd "$(dirname "$0")/../.."
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
source tools/checks.sh
for platform in linux windows-x86 windows-x64; do
  first=$(tools/release "$platform")
  tools/release "$platform" "$again/$platform" >/dev/null
  for file in $first; do
    twin=$again/$platform/release-files/$(basename "$file")
    check "$file ($(stat -c %s "$file") bytes, sha256 $(sha256sum "$file" | cut -c1-16)…) is the same in both builds" \
      cmp -s "$file" "$twin"
  done
done
finish
