# Sourced by the scripts that check a build or a release file: `check
# DESCRIPTION COMMAND...` runs the command and says ok or FAIL with the
# description; `finish` says how many passed and failed, and exits with the
# outcome.
passed=0 failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok   $what"
    passed=$((passed + 1))
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}
finish() {
  echo "$passed passed, $failures failed"
  exit $((failures > 0))
}
