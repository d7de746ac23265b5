#!/usr/bin/env bash
# A relaunch (started with --start-delay) while the old instance is still quitting must wait
# for it to let go and become the instance itself, not hand over to the dying one and end.
# Usage: replaces_quitting_instance.sh PROGRAM
set -u
program=$1
old=$(mktemp)
new=$(mktemp)
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -f "$old" "$new"' EXIT
start_program "$program" "$old"
oldpid=$PID
"$program" --start-delay=0.1 >"$new" 2>&1 &
newpid=$!
# Once the new copy waits for the old one, the old one quits.
wait_for_output "waiting for the running instance" "$new" "$newpid"
quit_program "$oldpid" || { cat "$old"; exit 1; }
wait_for_output "running in" "$new" "$newpid"
echo "--- new copy:"; cat "$new"
if ! grep -q "running in" "$new"; then
  echo "the relaunched copy did not take over"; kill -KILL "$newpid" 2>/dev/null; exit 1
fi
grep -q "handed over" "$new" && { echo "the relaunched copy handed over"; exit 1; }
quit_program "$newpid" || { cat "$new"; exit 1; }
