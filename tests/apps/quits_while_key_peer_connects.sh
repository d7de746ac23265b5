#!/usr/bin/env bash
# The shell quits cleanly on SIGTERM while a process keeps connecting to its key channel (and is
# refused each time): nothing of the channel may still run once the program has taken its
# platform down. Several rounds, since the fault shows in a race. The run's home is deep, as a
# long home or a checkout deep in folders makes it: the channel's name is then too long for a
# socket, and both ends must still find each other.
# Usage: quits_while_key_peer_connects.sh PROGRAM PEER
set -u
program=$1
peer=$2
out=$(mktemp)
. "$(dirname "$0")/start_program.sh"
deep=$RUN_HOME/$(printf 'home%.0s' $(seq 1 30))
mkdir -p "$deep" || exit 1
export HOME=$deep
export XDG_CONFIG_HOME=$deep/.config XDG_DATA_HOME=$deep/.local/share
export XDG_CACHE_HOME=$deep/.cache XDG_STATE_HOME=$deep/.local/state
# Without a runtime folder the temporary folder is in the cache.
[ -z "${XDG_RUNTIME_DIR:-}" ] || { echo "expected no runtime folder"; exit 1; }
socket=$("$peer" --place "$XDG_CACHE_HOME/tavelin/tmp/Tavelin/capture-keys")
peerpid=
trap '[ -n "$peerpid" ] && kill -KILL "$peerpid" 2>/dev/null; end_programs "$(dirname "$program")"; rm -f "$out" "$socket"' EXIT
for round in 1 2 3 4 5; do
  start_program "$program" "$out"
  pid=$PID
  for _ in $(seq 1 300); do
    [ -S "$socket" ] && break
    sleep 0.05
  done
  [ -S "$socket" ] || { cat "$out"; echo "no key channel socket at $socket"; exit 1; }
  "$peer" "$XDG_CACHE_HOME/tavelin/tmp/Tavelin/capture-keys" &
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
