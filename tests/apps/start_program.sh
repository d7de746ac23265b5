# Sourced by the smoke scripts.

# Everything a script starts carries this mark in its environment, and so does what the programs
# start on its behalf (the shell starts the capture program for a project it is given): a
# program started detached leaves the script's process group and session, not its environment.
export TAVELIN_SMOKE_RUN="$$.$RANDOM$RANDOM"

# Each run lives in a home of its own inside the test's, and so do the single-instance locks and
# sockets kept there: a run never meets a program of another run of the same test, whether one
# from a second ctest in the same build folder or one an ended run left behind, and so never
# hands its URLs to it. The home goes when the run passed; a failed run's stays to be looked at.
mkdir -p "${HOME:?}" && RUN_HOME=$(mktemp -d "$HOME/run.XXXXXX") || exit 1
export HOME=$RUN_HOME
export XDG_CONFIG_HOME=$RUN_HOME/.config XDG_DATA_HOME=$RUN_HOME/.local/share
export XDG_CACHE_HOME=$RUN_HOME/.cache XDG_STATE_HOME=$RUN_HOME/.local/state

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
# this script started, directly or not, then takes the run's home away if the script passed (the
# status it ends with is the one this is called with). Every script calls it first on exit.
end_programs() {
  local status=$? pids
  pids=$(marked_programs "$1")
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null
    for _ in $(seq 1 100); do
      pids=$(marked_programs "$1")
      [ -z "$pids" ] && break
      sleep 0.05
    done
    # shellcheck disable=SC2086
    [ -n "$pids" ] && kill -KILL $pids 2>/dev/null
  fi
  [ "$status" = 0 ] && [ -z "$pids" ] && rm -rf "$RUN_HOME"
  return 0
}

# wait_for_output PATTERN FILE PID: waits (bounded) until FILE holds a line matching PATTERN, or
# until process PID has ended; succeeds when the line is there.
wait_for_output() {
  for _ in $(seq 1 1200); do
    grep -q "$1" "$2" && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.05
  done
  grep -q "$1" "$2"
}

# program_report PID: each thread of process PID with its state and where in the kernel it
# waits, then every thread's stack where gdb is installed: what a program that does not end is
# doing.
program_report() {
  local task
  echo "== process $1: $(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)"
  for task in /proc/"$1"/task/*; do
    [ -d "$task" ] || continue
    echo "  thread ${task##*/} $(cat "$task/comm" 2>/dev/null)" \
      "state $(sed 's/.*) \(.\).*/\1/' "$task/stat" 2>/dev/null) in $(cat "$task/wchan" 2>/dev/null)"
  done
  if command -v gdb >/dev/null; then
    timeout 30 gdb -p "$1" -batch -nx -ex "thread apply all bt 25" 2>&1
  fi
}

# wait_for_end PID SECONDS: waits until process PID, a child of the script, has ended, and sets
# STATUS to its exit status. One still running after SECONDS is reported and killed, STATUS is
# 124, and the wait fails.
wait_for_end() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      echo "process $1 still runs after $2 s:"
      program_report "$1"
      kill -KILL "$1" 2>/dev/null
      wait "$1" 2>/dev/null
      STATUS=124
      return 1
    fi
    sleep 0.05
  done
  wait "$1"
  STATUS=$?
}

# How long a program may take to end: it writes what it keeps to disk first, and a busy disk can
# hold such a write for tens of seconds.
END_BOUND=90

# quit_program PID: sends SIGTERM to process PID, a child of the script, and waits (bounded) until
# it has ended, as wait_for_end does.
quit_program() {
  kill -TERM "$1" 2>/dev/null
  wait_for_end "$1" "$END_BOUND"
}

# catches_quit_signals PID: whether process PID has its handlers of SIGTERM and SIGINT in place
# (bits 15 and 2 of SigCgt in its status), as a program has once its event loop is about to run.
catches_quit_signals() {
  local caught
  caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$caught" ] && (( (0x$caught & 0x4002) == 0x4002 ))
}

# start_program PROGRAM OUT [ARGUMENTS...] starts it in the background with its output in OUT,
# sets PID, and waits until it says it runs (or, for a program that says nothing, until it
# catches the quit signals); a program that does not start ends the script with status 1.
start_program() {
  "$1" "${@:3}" >"$2" 2>&1 &
  PID=$!
  for _ in $(seq 1 1200); do
    grep -q "running" "$2" && return 0
    catches_quit_signals "$PID" && return 0
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "program did not start:"; cat "$2"; kill -KILL "$PID" 2>/dev/null; exit 1
}
