# Sourced by the smoke scripts: start_program PROGRAM OUT starts it in the background with its
# output in OUT, sets PID, and waits (bounded) until it says it runs; a program that does not
# start ends the script with status 1.
start_program() {
  "$1" >"$2" 2>&1 &
  PID=$!
  for _ in $(seq 1 300); do
    grep -q "running" "$2" && break
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q "running" "$2"; then
    echo "program did not start:"; cat "$2"; kill -KILL "$PID" 2>/dev/null; exit 1
  fi
}
