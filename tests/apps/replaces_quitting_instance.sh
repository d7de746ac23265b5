#!/usr/bin/env bash
# A relaunch (started with --start-delay) while the old instance is still quitting must wait
# for it to let go and become the instance itself, not hand over to the dying one and end.
# Usage: replaces_quitting_instance.sh PROGRAM
set -u
program=$1
old=$(mktemp)
new=$(mktemp)
trap 'rm -f "$old" "$new"' EXIT
. "$(dirname "$0")/start_program.sh"
start_program "$program" "$old"
oldpid=$PID
"$program" --start-delay=0.1 >"$new" 2>&1 &
newpid=$!
# Once the new copy waits for the old one, the old one quits.
for _ in $(seq 1 300); do
  grep -q "waiting for the running instance" "$new" && break
  kill -0 "$newpid" 2>/dev/null || break
  sleep 0.05
done
kill -TERM "$oldpid"; wait "$oldpid"
for _ in $(seq 1 300); do
  grep -q "running" "$new" && break
  kill -0 "$newpid" 2>/dev/null || break
  sleep 0.05
done
echo "--- new copy:"; cat "$new"
if ! grep -q "running" "$new"; then
  echo "the relaunched copy did not take over"; kill -KILL "$newpid" 2>/dev/null; exit 1
fi
grep -q "handed over" "$new" && { echo "the relaunched copy handed over"; exit 1; }
kill -TERM "$newpid"; wait "$newpid"
