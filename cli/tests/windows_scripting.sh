#!/usr/bin/env bash
# The Windows programs under Wine as a script or a user at a prompt meets
# them: /? and -? are --help for both, and an option they do not take is
# named; --json of the host's table parses and
# holds the rows of the text listing; --watch lists the table, ends the
# listing with its marker line, stays up, and Ctrl+C (SIGINT) ends it with
# status 0.
#
# Usage: windows_scripting.sh EMULATOR IPADDRTABLE-CLI.EXE IPADDRTABLE.EXE
set -u
emulator=$1 cli=$2 window=$3
source "$(dirname "$0")/../../tools/checks.sh"

for program in "$cli" "$window"; do
  for asking in "/?" "-?"; do
    help=$("$emulator" "$program" "$asking" 2>/dev/null)
    status=$? answered=false
    [ "$status" -eq 0 ] && [[ "$help" == usage:*--version* ]] && answered=true
    check "$(basename "$program") $asking: the help, status $status" "$answered"
  done
done

# An option neither program takes is named in what it says (the window
# program, started without standard streams, shows the same text in a box).
for program in "$cli" "$window"; do
  said=$("$emulator" "$program" --verbose 2>&1 >/dev/null)
  status=$? named=false
  [ "$status" -eq 2 ] && [[ "$said" == *--verbose*usage:* ]] && named=true
  check "$(basename "$program") --verbose: named with the usage, status $status" "$named"
done

# The index, address and mask of each row, one row a line.
text_rows() { tr -d '\r' | awk '/^dwIndex/ { i = $2 } /^dwAddr/ { a = $2 } /^dwMask/ { print i, a, $2 }'; }
json_rows() {
  python3 -c 'import json, sys
for row in json.load(sys.stdin): print("0x%08X" % row["ifindex"], row["local"], row["mask"])'
}
text=$("$emulator" "$cli" 2>/dev/null | text_rows)
json=$("$emulator" "$cli" --json 2>/dev/null | json_rows)
echo "     text: $(wc -l <<<"$text") rows; JSON: $(wc -l <<<"$json") rows"
same=false
[ -n "$json" ] && [ "$json" = "$text" ] && same=true
check "--json parses and holds the text listing's rows" "$same"

out=$(mktemp)
"$emulator" "$cli" --watch >"$out" 2>/dev/null &
watcher=$!
for _ in $(seq 1 60); do grep -q '^--' "$out" && break; sleep 0.5; done
sleep 3
listings=$(grep -c '^--' "$out")
up=false
[ "$listings" -eq 1 ] && kill -0 "$watcher" && up=true
check "--watch lists once ($listings) and stays up" "$up"
kill -INT "$watcher"
wait "$watcher"
status=$?
check "Ctrl+C ends the watch with status $status" [ "$status" -eq 0 ]
rm -f "$out"
finish
