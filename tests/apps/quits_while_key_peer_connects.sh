#!/usr/bin/env bash
# The shell quits cleanly on SIGTERM while a process keeps connecting to its key channel (and is
# refused each time): nothing of the channel may still run once the program has taken its
# platform down. Several rounds, since the fault shows in a race.
# Usage: quits_while_key_peer_connects.sh PROGRAM PEER
set -u
program=$1
peer=$2
out=$(mktemp)
. "$(dirname "$0")/start_program.sh"
peerpid=
trap '[ -n "$peerpid" ] && kill -KILL "$peerpid" 2>/dev/null; end_programs "$(dirname "$program")"; rm -f "$out"' EXIT
for round in 1 2 3 4 5; do
  start_program "$program" "$out"
  pid=$PID
  socket=
  for _ in $(seq 1 300); do
    socket=$(find "$HOME" -type s -name capture-keys -print -quit 2>/dev/null)
    [ -n "$socket" ] && break
    sleep 0.05
  done
  [ -n "$socket" ] || { cat "$out"; echo "no key channel socket under $HOME"; exit 1; }
  "$peer" "$socket" &
  peerpid=$!
  wait_for_output "refused an app" "$out" "$pid" || { cat "$out"; echo "no peer was checked"; exit 1; }
  quit_program "$pid"
  status=$STATUS
  kill -KILL "$peerpid" 2>/dev/null; wait "$peerpid" 2>/dev/null; peerpid=
  if [ "$status" != 0 ]; then
    cat "$out"; echo "round $round: exit status $status"; exit 1
  fi
done
echo "quit cleanly in every round"
