#!/usr/bin/env bash
# Starts the explorer, then launches it again with a folder: the second launch must hand the
# folder to the running explorer and end with status 0, and the running one must take it.
# Usage: explorer_takes_handed_folder.sh PROGRAM
set -u
program=$1
out=$(mktemp)
second=$(mktemp)
folder="$HOME/handed folder"
mkdir -p "$folder"
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -f "$out" "$second"' EXIT
start_program "$program" "$out"
pid=$PID
"$program" "$folder" >"$second" 2>&1 &
wait_for_end $! "$END_BOUND"
status=$STATUS
echo "--- second launch (status $status):"; cat "$second"
wait_for_output "1 item(s) handed over" "$out" "$pid"
quit_program "$pid"
quit=$STATUS
echo "--- first launch (status $quit):"; cat "$out"
[ "$status" = 0 ] || { echo "second launch ended with $status"; exit 1; }
grep -q "handed over to it" "$second" || { echo "second launch did not hand over"; exit 1; }
grep -q "1 item(s) handed over" "$out" || { echo "the running explorer did not take the folder"; exit 1; }
[ "$quit" = 0 ] || { echo "first launch ended with $quit on SIGTERM"; exit 1; }
