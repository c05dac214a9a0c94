#!/usr/bin/env bash
# Builds every platform's release files twice from the same commit, in two
# folders, and checks that each file is the same to the byte. Leaves the
# first build's files where tools/release puts them by default.
#
# The first build of each platform runs as on a machine that lacks one of the
# release tools, so that tools/setup installs it on the way, with an apt-get
# that says what it installs on standard output as the real one may: what
# tools/release prints must still be the release files and nothing else.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source tools/checks.sh

# Stand-ins: dpkg-query finds ImageMagick, which every platform's release
# needs, not installed; apt-get "installs" it, and says so.
mkdir "$work/missing-tool"
cat >"$work/missing-tool/dpkg-query" <<'STANDIN'
#!/bin/sh
[ "$#" -eq 3 ] && [ "$1" = -W ] && [ "$2" = '-f=${Status}' ] && [ "$3" = imagemagick ] && exit 1
exec /usr/bin/dpkg-query "$@"
STANDIN
cat >"$work/missing-tool/apt-get" <<'STANDIN'
#!/bin/sh
echo "Reading package lists..."
echo "Setting up imagemagick (stand-in for: apt-get $*) ..."
STANDIN
chmod +x "$work/missing-tool/dpkg-query" "$work/missing-tool/apt-get"

# True when every line of $1 names a release file, and there is one at least.
release_files() {
  local line status=0
  [ -n "$1" ] || return 1
  while IFS= read -r line; do
    [ -f "$line" ] && [[ $line == */release-files/* ]] && continue
    echo "     not a release file: '$line'"
    status=1
  done <<<"$1"
  return $status
}

for platform in linux windows-x86 windows-x64; do
  first=$(PATH="$work/missing-tool:$PATH" tools/release "$platform")
  check "tools/release $platform prints its release files and nothing else, though it installed a tool" \
    release_files "$first"
  tools/release "$platform" "$work/$platform" >/dev/null
  while IFS= read -r file; do
    [ -f "$file" ] || continue
    twin=$work/$platform/release-files/$(basename "$file")
    check "$file ($(stat -c %s "$file") bytes, sha256 $(sha256sum "$file" | cut -c1-16)…) is the same in both builds" \
      cmp -s "$file" "$twin"
  done <<<"$first"
done
finish
