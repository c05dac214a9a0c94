# Sourced by the scripts that check a build or a release file: `check
# DESCRIPTION COMMAND...` runs the command and says ok or FAIL with the
# description; `finish` says how many failed and exits with the outcome.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
finish() {
  echo "$failures failed"
  exit $((failures > 0))
}
