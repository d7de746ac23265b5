#!/usr/bin/env bash
# SIGTERM ends the shell while a warning waits for its button: the unreadable settings file's
# alert is open (a message box refuses to close without an answer).
# Usage: quits_on_term_with_alert_open.sh PROGRAM
set -u
program=$1
out=$(mktemp)
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -f "$out"' EXIT
folder="${XDG_DATA_HOME:?}/Ostrevin"
mkdir -p "$folder"
printf '{"not json' >"$folder/config.json"
start_program "$program" "$out"
pid=$PID
wait_for_output "Alert shown" "$out" "$pid" || { cat "$out"; echo "the alert was not shown"; exit 1; }
quit_program "$pid" || { cat "$out"; echo "still running after SIGTERM"; exit 1; }
status=$STATUS
[ "$status" = 0 ] || { cat "$out"; echo "exit status $status"; exit 1; }
echo "quit with the alert open"
