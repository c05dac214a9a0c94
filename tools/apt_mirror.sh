# Sourced. apt_mirror SUITE prints the mirror of the apt source that serves
# SUITE on this machine, from a deb822 .sources file or sources.list, or
# nothing.
apt_mirror() {
  local suite=$1 mirror
  mirror=$(awk -v suite="$suite" '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) { print uri; exit } }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk -v suite="$suite" '$1 == "deb" { sub(/ \[[^]]*\]/, "") } $1 == "deb" && $3 == suite { print $2; exit }' \
    /etc/apt/sources.list 2>/dev/null || true)
  printf '%s\n' "$mirror"
}
