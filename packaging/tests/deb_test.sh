#!/usr/bin/env bash
# The Debian package as a user meets it: lintian finds nothing to say of it;
# it recommends Qt's Wayland plugin and the stored face's metric twin, which
# apt-get brings with it; the metainfo and desktop entry it installs
# validate; installed with apt-get, its console program on the PATH lists
# what the build tree's does and links the system's C++ runtime,
# man finds both pages, bash, zsh and fish find completions that offer
# every option the programs' --help lists, and the program that the desktop entry's Exec line
# names opens a window that a press fills; purged, it leaves none of its
# files, and the machine has the packages it had before.
#
# Usage (as root): deb_test.sh PACKAGE.deb BUILD-TREE-IPADDRTABLE-CLI
set -euo pipefail
deb=$(realpath "$1") built_cli=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skip: installing a package needs root"
  exit 77
fi
name=$(dpkg-deb -f "$deb" Package)
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
  echo "$name is installed on this machine already; the test leaves it alone" >&2
  exit 1
fi
source "$here/../../tools/checks.sh"
silently() { "$@" >/dev/null 2>&1; }

check "lintian --pedantic says nothing" lintian --allow-root --pedantic --info --fail-on error,warning,info,pedantic "$deb"
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in qt6-wayland fonts-ipafont-gothic; do
  check "the package recommends $package" grep -qw "$package" <<<"$recommends"
done

packages_before=$(dpkg-query -W -f='${Package}\n' | sort)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
# What the install brought besides the package (its recommendations, and
# theirs), to take away again with it.
brought=$(comm -13 <(echo "$packages_before") <(dpkg-query -W -f='${Package}\n' | sort) | grep -vx "$name" || true)
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$name" $brought >/dev/null 2>&1 || true; }
trap purge EXIT
check "apt-get brought Qt's Wayland plugin with it" \
  sh -c "dpkg-query -W -f='\${Status}' qt6-wayland 2>/dev/null | grep -q 'install ok installed'"

desktop=$(grep '^/usr/share/applications/.*\.desktop$' <<<"$files")
metainfo=$(grep '^/usr/share/metainfo/.*\.xml$' <<<"$files")
check "appstreamcli validates the installed metainfo" silently appstreamcli validate --no-net "$metainfo"
check "desktop-file-validate passes the installed desktop entry" desktop-file-validate "$desktop"
check "ipaddrtable-cli on the PATH is the installed one" test "$(command -v ipaddrtable-cli)" = /usr/bin/ipaddrtable-cli
check "the installed ipaddrtable-cli lists what the build tree's does" \
  test "$(ipaddrtable-cli)" = "$("$built_cli")"
check "man finds both pages" silently man -w ipaddrtable ipaddrtable-cli
check "ipaddrtable-cli links the system's libstdc++" \
  sh -c 'ldd /usr/bin/ipaddrtable-cli | grep -q "libstdc++\.so\.6 => /\(usr/\)\?lib/"'
# offers_every_option PROGRAM: each completion file of PROGRAM names every
# long option its --help lists, and bash completes the first letters of each.
offers_every_option() {
  local program=$1 option missing=0
  for option in $("$program" --help | grep -o -- '--[a-z]\+' | sort -u); do
    for file in /usr/share/bash-completion/completions/$program /usr/share/zsh/vendor-completions/_ipaddrtable \
      /usr/share/fish/vendor_completions.d/$program.fish; do
      grep -q -- "${option#--}" "$file" || { echo "     $file does not offer $option"; missing=1; }
    done
    # shellcheck disable=SC2016 # expanded by the inner bash
    [ "$(bash -c 'source "$1"; COMP_WORDS=("$2" "${3:0:4}"); COMP_CWORD=1; _ipaddrtable_options "$2"; echo "${COMPREPLY[*]}"' \
      _ "/usr/share/bash-completion/completions/$program" "$program" "$option")" = "$option" ] ||
      { echo "     bash does not complete ${option:0:4} to $option"; missing=1; }
  done
  return "$missing"
}
for program in ipaddrtable ipaddrtable-cli; do
  check "the completions of $program offer every option" offers_every_option "$program"
done
program=$(command -v "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")")
shots=$(mktemp -d)
check "the desktop entry's Exec, $program, opens a window that presses fill" \
  "$here/../../app/tests/end_to_end.sh" "$program" /usr/bin/ipaddrtable-cli "$shots/screenshot.png"
rm -rf "$shots"

# shellcheck disable=SC2086 # a list of package names
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$name" $brought >/dev/null
trap - EXIT
left=$(for file in $files; do if [ -e "$file" ]; then echo "$file"; fi; done)
check "apt-get purge leaves none of its files" test -z "$left"
check "the machine has the packages it had before" test "$(dpkg-query -W -f='${Package}\n' | sort)" = "$packages_before"
finish
