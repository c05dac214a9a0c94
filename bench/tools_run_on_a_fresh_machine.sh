#!/usr/bin/env bash
# How long tools/run takes on a fresh Debian: builds a minimal Debian of
# RELEASE (this machine's, unless named) in a folder with debootstrap, from
# the mirror apt uses here, puts the committed tree in it, and times
# tools/run there up to opening the window (given a display that is not
# there, it stops at that point with "cannot open a window"). Prints the time.
#
# Usage (as root, with Debian's mirror reachable): bench/tools_run_on_a_fresh_machine.sh [RELEASE]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/apt_mirror.sh
here=$(. /etc/os-release && echo "$VERSION_CODENAME")
release=${1:-$here}
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
mirror=$(apt_mirror "$here")
root=$(mktemp -d)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
debootstrap --variant=minbase "$release" "$root" "$mirror" >/dev/null
mkdir -p "$root/root/ipaddrtable"
git archive HEAD | tar -x -C "$root/root/ipaddrtable"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
start=$SECONDS
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DISPLAY=:99 \
  bash -c 'cd /root/ipaddrtable && tools/run' >"$root/run.log" 2>&1 || true
grep -q "cannot open a window" "$root/run.log" || { cat "$root/run.log" >&2; exit 1; }
echo "tools/run on a fresh Debian $release reached the window in $((SECONDS - start)) s"
