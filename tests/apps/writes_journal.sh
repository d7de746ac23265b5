#!/usr/bin/env bash
# Runs a program's self-test with a state folder of its own and expects its start line in the
# journal.  Usage: writes_journal.sh PROGRAM EXPECTED-LINE-REGEX
set -u
program=$1
expected=$2
state=$(mktemp -d)
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -rf "$state"' EXIT
XDG_STATE_HOME=$state "$program" --self-test || { echo "self-test failed"; exit 1; }
journal=$state/Tavelin/tavelin.log
[ -f "$journal" ] || { echo "no journal at $journal"; exit 1; }
cat "$journal"
grep -Eq "$expected" "$journal"
