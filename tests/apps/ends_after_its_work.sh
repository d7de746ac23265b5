#!/usr/bin/env bash
# A program's end waits for the work still running off its main thread, of every kind, while the
# application object is still there; one thread that never ends is named in the log and the
# program ends all the same.
# Usage: ends_after_its_work.sh PEER
set -u
peer=$1
for kind in thread queue pool "global pool" "piece worker"; do
  expected+=("$kind: done")
done
check() {
  local output=$1 line
  for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$output" || { echo "$output"; echo "missing: $line"; exit 1; }
  done
}
output=$("$peer" --self-test 2>&1) || { echo "$output"; echo "exit status $?"; exit 1; }
check "$output"
grep -q "still working" <<<"$output" && { echo "$output"; echo "a thread was not waited for"; exit 1; }
output=$("$peer" --self-test --stuck 2>&1) || { echo "$output"; echo "exit status $?"; exit 1; }
check "$output"
grep -qF "Peer.Stuck: still working as the program ends; not waited for" <<<"$output" ||
  { echo "$output"; echo "the stuck thread was not named"; exit 1; }
echo "ended after its work"
