#!/usr/bin/env bash
# Starts a program, waits (bounded) until it says it runs, sends it a signal and expects a
# clean exit with status 0.  Usage: quits_on_signal.sh PROGRAM SIGNAL [ARGUMENTS...]
set -u
program=$1
signal=$2
shift 2
out=$(mktemp)
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -f "$out"' EXIT
start_program "$program" "$out" "$@"
pid=$PID
kill "-$signal" "$pid"
wait_for_end "$pid" "$END_BOUND"
status=$STATUS
cat "$out"
if [ "$status" = 124 ]; then echo "did not quit on SIG$signal"; exit 1; fi
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }
grep -q "quitting on signal" "$out"
