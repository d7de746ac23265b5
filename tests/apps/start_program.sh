# Sourced by the smoke scripts.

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
