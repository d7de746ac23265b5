# Sourced by the smoke scripts.

# Everything a script starts carries this mark in its environment, and so does what the programs
# start on its behalf (the shell starts the capture program for a project it is given): a
# program started detached leaves the script's process group and session, not its environment.
export TAVELIN_SMOKE_RUN="$$.$RANDOM$RANDOM"

# marked_programs FOLDER: the processes that carry this script's mark and run an executable of
# FOLDER (the script's own shells and tools carry the mark too, but run something else).
marked_programs() {
  local folder link pid
  folder=$(cd "$1" && pwd -P)
  find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$folder/*" 2>/dev/null |
    while read -r link; do
      pid=${link#/proc/}
      pid=${pid%/exe}
      grep -qzx "TAVELIN_SMOKE_RUN=$TAVELIN_SMOKE_RUN" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
    done
}

# end_programs FOLDER: ends (TERM, then KILL after a bounded wait) every program of FOLDER that
# this script started, directly or not. Every script calls it on exit.
end_programs() {
  local pids
  pids=$(marked_programs "$1")
  [ -z "$pids" ] && return 0
  # shellcheck disable=SC2086
  kill -TERM $pids 2>/dev/null
  for _ in $(seq 1 100); do
    pids=$(marked_programs "$1")
    [ -z "$pids" ] && return 0
    sleep 0.05
  done
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null
  return 0
}

# wait_for_output PATTERN FILE PID: waits (bounded) until FILE holds a line matching PATTERN, or
# until process PID has ended; succeeds when the line is there.
wait_for_output() {
  for _ in $(seq 1 300); do
    grep -q "$1" "$2" && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.05
  done
  grep -q "$1" "$2"
}

# start_program PROGRAM OUT starts it in the background with its output in OUT, sets PID, and
# waits until it says it runs; a program that does not start ends the script with status 1.
start_program() {
  "$1" >"$2" 2>&1 &
  PID=$!
  if ! wait_for_output "running" "$2" "$PID"; then
    echo "program did not start:"; cat "$2"; kill -KILL "$PID" 2>/dev/null; exit 1
  fi
}
