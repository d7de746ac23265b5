#!/usr/bin/env bash
# Starts a program, waits (bounded) until it runs, then launches it again with a URL: the
# second launch must hand the URL to the first and end with status 0, and the first must
# receive it, as EXPECTED (the URL itself by default; a file argument arrives as an absolute
# file URL).  Usage: hands_over_url.sh PROGRAM URL [EXPECTED]
set -u
program=$1
argument=$2
url=${3:-$2}
out=$(mktemp)
second=$(mktemp)
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -f "$out" "$second"' EXIT
start_program "$program" "$out"
pid=$PID
"$program" "$argument" >"$second" 2>&1 &
wait_for_end $! "$END_BOUND"
status=$STATUS
echo "--- second launch (status $status):"; cat "$second"
for _ in $(seq 1 300); do
  grep -qF "URL: $url" "$out" && break
  sleep 0.05
done
quit_program "$pid"
quit=$STATUS
echo "--- first launch (status $quit):"; cat "$out"
[ "$status" = 0 ] || { echo "second launch ended with $status"; exit 1; }
grep -q "handed over" "$second" || { echo "second launch did not hand over"; exit 1; }
grep -qF "URL: $url" "$out" || { echo "first launch did not receive the URL"; exit 1; }
[ "$quit" = 0 ] || { echo "first launch ended with $quit on SIGTERM"; exit 1; }
