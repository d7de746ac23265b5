#!/usr/bin/env bash
# How CTest starts a test program (tests/support/test_starts.h): a test served by the program's
# server gets the starter's environment, working folder and output, the starter ends as the test
# did (its status, or its signal; a fault's stack in its output), a starter that is killed takes its test with it, and a stop
# ends the server. Usage: test_start_check.sh STARTER TEST_PROGRAM TEST_NAME
set -u
starter=$(realpath "$1")
test=$3
folder=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill -9 "$server" 2>/dev/null; rm -rf "$folder"' EXIT
# A copy of its own: the run's own server of that program is left alone.
program=$folder/$(basename "$2")
cp "$2" "$program" || exit 1
# The server serves the folder it started in (the tests' own, under CTest).
cd "$folder" || exit 1
fail() { echo "FAILED: $*"; exit 1; }

# Bounded waits on what the processes do (at most 15 s each).
wait_for() {
  for _ in $(seq 1 300); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
}
# Whether a process runs (an ended one that nobody has reaped yet does not).
running() { [ -r "/proc/$1/stat" ] && ! sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | grep -q '^Z'; }
server_pid() { pgrep -f -- "^$program --serve-test-starts" | head -1; }
# The test process the server forked: its only child.
served_test() { pgrep -P "$server" | head -1; }

# Without a server the test runs as a program of its own.
out=$("$starter" "$program" --gtest_filter="$test" 2>&1) || fail "the test failed unserved: $out"
grep -q "\[  PASSED  \] 1 test" <<<"$out" || fail "unserved, the test did not run: $out"

"$starter" --serve "$program" | grep -q "serving" || fail "no server started"
server=$(server_pid)
[ -n "$server" ] || fail "no server runs"

# Served, and from another folder (run as a program of its own there): the filter comes from
# the environment, the report goes into the starter's working folder.
mkdir "$folder/elsewhere"
for place in "$folder" "$folder/elsewhere"; do
  (cd "$place" && GTEST_FILTER="$test" "$starter" "$program" --gtest_output=json:report.json \
    >"$folder/out" 2>&1) || fail "the test failed in $place: $(cat "$folder/out")"
  grep -q "\[  PASSED  \] 1 test" "$folder/out" || fail "in $place, not that one test ran: $(cat "$folder/out")"
  [ -s "$place/report.json" ] || fail "the report is not in the starter's working folder $place"
  rm -f "$place/report.json"
done

# A test ended by a signal ends its starter by the same signal, and a fault's stack is in its
# output, this program's frames by function (the sanitizers write their own reports).
"$starter" "$program" --gtest_filter="$test" --gtest_repeat=-1 >"$folder/crash" 2>&1 &
starter_pid=$!
wait_for '[ -n "$(served_test)" ]' || fail "the server forked no test"
kill -SEGV "$(served_test)"
wait "$starter_pid"
status=$?
[ "$status" = 139 ] || fail "a test killed by SIGSEGV ended its starter with $status"
if ! grep -q -a __asan_init "$program"; then
  grep -q "the test process got SIGSEGV" "$folder/crash" ||
    fail "a fault left no report: $(tail -c 2000 "$folder/crash")"
  grep -q "^main at " "$folder/crash" ||
    fail "the fault's report names no function of the program: $(tail -c 2000 "$folder/crash")"
fi

# A starter that is killed (as CTest does at a test's time limit) takes its test with it.
"$starter" "$program" --gtest_filter="$test" --gtest_repeat=-1 >/dev/null 2>&1 &
starter_pid=$!
wait_for '[ -n "$(served_test)" ]' || fail "the server forked no test"
child=$(served_test)
kill -KILL "$starter_pid"
wait "$starter_pid" 2>/dev/null
wait_for '! running "$child"' || fail "the test of a killed starter runs on"

# A request from another user is not heard (an abstract socket has no permissions of its own,
# and a test's arguments can write files): asked by name, the server answers nothing.
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
if [ "$(id -u)" = 0 ] && [ -x /usr/bin/python3 ] && as_nobody true 2>/dev/null; then
  chmod 755 "$folder"
  answer=$(as_nobody /usr/bin/python3 - "$program" \
    "$folder" "$test" <<'PY'
import os, socket, struct, sys
program, folder, test = sys.argv[1:4]
st = os.stat(program)
name = "tavelin-test-starts-0-%d-%d-%d.%d-%d" % (st.st_dev, st.st_ino, st.st_mtime_ns // 10**9,
                                                  st.st_mtime_ns % 10**9, st.st_size)
s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
s.connect("\0" + name)
fields = [folder, "3", program, "--gtest_filter=" + test, "--gtest_repeat=-1", "0"]
request = b"R" + b"".join(f.encode() + b"\0" for f in fields)
null = os.open("/dev/null", os.O_RDWR)
try:
    s.sendmsg([request], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, struct.pack("3i", null, null, null))])
    got = s.recv(4)
except OSError:
    got = b""
print("served %d" % struct.unpack("i", got)[0] if len(got) == 4 else "not served")
PY
  )
  [ "$answer" = "not served" ] || fail "the server answered another user: $answer"
  [ -z "$(served_test)" ] || { kill -KILL "$(served_test)"; fail "the server forked a test for another user"; }
fi

# A stop while a test runs (CTest may start the clean-up beside a test it did not tie to it) lets
# that test end as it would, and the server ends after it.
listening() {
  awk -v name="@tavelin-test-starts-$(id -u)-" -v inode="-$(stat -c %i "$program")-" \
    '$4 == "00010000" && index($8, name) == 1 && index($8, inode)' /proc/net/unix | grep -q .
}
"$starter" "$program" --gtest_filter="$test" --gtest_repeat=2000 >/dev/null 2>&1 &
starter_pid=$!
wait_for '[ -n "$(served_test)" ]' || fail "the server forked no test"
child=$(served_test)
kill -STOP "$child"
"$starter" --stop "$program"
wait_for '! listening' || fail "the server still takes tests after its stop"
kill -CONT "$child"
wait "$starter_pid"
status=$?
[ "$status" = 0 ] || fail "a test running at the stop ended its starter with $status"
wait_for '! running "$server"' || fail "the server did not stop"
server=
echo "the starter passes on what it is given and ends as its test ended"
