#!/usr/bin/env bash
# --help and --version answer and end with status 0 without starting the program (there is no
# display here: a program that started would fail) or handing over to a running instance; an
# unknown option is a usage error (status 2).
#   Usage: command_line.sh PROGRAM DISPLAY-NAME [ARGUMENTS OF THE RUNNING INSTANCE...]
set -u
program=$1
name=$2
shift 2
base=${program##*/}
instance=$(mktemp)
out=$(mktemp)
err=$(mktemp)
. "$(dirname "$0")/start_program.sh"
trap 'end_programs "$(dirname "$program")"; rm -f "$instance" "$out" "$err"' EXIT
fail() { echo "$1"; echo "--- output:"; cat "$out"; echo "--- errors:"; cat "$err"; exit 1; }

# An instance runs (offscreen), so a launch that handed over would say so.
start_program "$program" "$instance" "$@"
pid=$PID

# run ARGUMENTS: runs the program without a display; sets status. Nothing may start.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" >"$out" 2>"$err"
  status=$?
  if grep -q "handed over\|already running\|running in the\|: running" "$out" "$err"; then
    fail "$* started the program or handed over"
  fi
}

run --version
[ "$status" = 0 ] || fail "--version ended with $status"
grep -Eqx "$name [0-9]+(\.[0-9]+)* \([0-9]+\)" "$out" || fail "--version printed no version"
[ "$(wc -l <"$out")" = 1 ] || fail "--version printed more than the version"

for help in --help -h; do
  run "$help" some-file
  [ "$status" = 0 ] || fail "$help ended with $status"
  head -n 1 "$out" | grep -q "^Usage: $base \[option\.\.\.\]" || fail "$help printed no usage"
  grep -q -- "--version" "$out" || fail "$help lists no --version"
  grep -qF "$name " "$out" || fail "$help does not name the program"
done

run --no-such-option
[ "$status" = 2 ] || fail "an unknown option ended with $status"
grep -qF "$base: unknown option '--no-such-option'" "$err" || fail "an unknown option went unreported"
grep -qF "$base --help" "$err" || fail "an unknown option does not point to --help"
[ -s "$out" ] && fail "an unknown option printed on standard output"

kill -TERM "$pid"; wait "$pid"
grep -q "URL:" "$instance" && fail "the running instance received something"
echo "command line answered"
exit 0
