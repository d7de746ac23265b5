# A private desktop for the shell's bench scripts: Xvfb on a free display, openbox in its default
# configuration, a session bus of its own and a fresh home, then the shell built in BUILD. Source
# it; `session_start` starts everything, `session_stop` (also run at exit) ends what it started.
# Defines SHELL_PID and SESSION_DIR.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${TAVELIN_BUILD_DIR:-$ROOT/build}
SHELL_EXE=${TAVELIN_SHELL:-$BUILD/bin/tavelin}
SCREEN_SIZE=${SCREEN_SIZE:-1920x1080}

session_pids=()

# The tools the scripts drive the desktop with, installed when missing (Debian packages).
session_tools() {
  local missing=() p
  for p in xdotool xclip; do
    command -v "$p" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
    || { $sudo apt-get update -qq >/dev/null && \
         $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
}

session_stop() {
  local i
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    kill "${session_pids[$i]}" 2>/dev/null || true
  done
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    wait "${session_pids[$i]}" 2>/dev/null || true
  done
  session_pids=()
  if [ -n "${SESSION_DIR:-}" ] && [ -z "${KEEP_SESSION:-}" ]; then
    rm -rf "$SESSION_DIR"
  fi
}

# Waits up to $2 seconds for the command $1 to succeed.
session_wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

session_start() {
  [ -x "$SHELL_EXE" ] || { echo "no shell at $SHELL_EXE (build the target tavelin)" >&2; exit 1; }
  session_tools
  SESSION_DIR=$(mktemp -d /tmp/tavelin-bench.XXXXXX)
  trap session_stop EXIT
  mkdir -p "$SESSION_DIR/home" "$SESSION_DIR/run"
  chmod 700 "$SESSION_DIR/run"
  local display=100
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp >"$SESSION_DIR/xvfb.log" 2>&1 &
  session_pids+=($!)
  export DISPLAY=":$display"
  session_wait_for "xdpyinfo" 20 || { echo "Xvfb did not start" >&2; exit 1; }
  export HOME="$SESSION_DIR/home" XDG_RUNTIME_DIR="$SESSION_DIR/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CACHE_HOME="$HOME/.cache"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_DIR/run/bus"
  dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" \
    >"$SESSION_DIR/dbus.log" 2>&1 &
  session_pids+=($!)
  session_wait_for "test -S '$SESSION_DIR/run/bus'" 20
  openbox >"$SESSION_DIR/openbox.log" 2>&1 &
  session_pids+=($!)
  session_wait_for "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" 20
  # A user who went through the welcome already.
  mkdir -p "$HOME/.local/share/Ostrevin"
  echo '{"welcomeDone": true}' >"$HOME/.local/share/Ostrevin/config.json"
  unset QT_QPA_PLATFORM
  "$SHELL_EXE" >"$SESSION_DIR/shell.log" 2>&1 &
  SHELL_PID=$!
  session_pids+=("$SHELL_PID")
  session_wait_for "grep -q 'Event tap started' '$SESSION_DIR/shell.log'" 60 \
    || { echo "the shell did not start:" >&2; cat "$SESSION_DIR/shell.log" >&2; exit 1; }
}

# Starts a window of another program (a terminal), kept until the session ends.
session_window() {
  xterm -geometry 80x24 -title "$1" >/dev/null 2>&1 &
  session_pids+=($!)
}

# Starts another program's window (an X client given the session's display), kept until the
# session ends.
session_client() {
  "$@" >/dev/null 2>&1 &
  session_pids+=($!)
}

# Hands a URL to the running shell (a second start passes it over and exits).
session_open() {
  "$SHELL_EXE" "$1" >/dev/null 2>&1 || true
}

# Main-thread voluntary context switches of the shell.
shell_switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$SHELL_PID/status"; }
# Nanoseconds on a CPU of each of the shell's threads (the first field of the thread's
# schedstat): "thread-id nanoseconds" lines.
shell_thread_cpu() {
  grep -H . /proc/"$SHELL_PID"/task/*/schedstat 2>/dev/null \
    | awk -F'[/: ]' '{ print $5, $7 }' || true
}
# The shell's CPU time over $1 seconds in nanoseconds, all threads: the threads' own clocks read
# at the start, every 0.2 s and at the end, so a thread that ends in the span counts up to its
# last reading (at most 0.2 s of it is lost) and one that starts counts from nothing.
shell_cpu_ns() {
  local samples="$SESSION_DIR/cpu.samples" end
  shell_thread_cpu | sed 's/^/0 /' >"$samples"
  end=$(awk -v s="$1" '{ printf "%d", $1 * 1000 + s * 1000 }' /proc/uptime)
  while :; do
    sleep 0.2
    shell_thread_cpu | sed 's/^/1 /' >>"$samples"
    [ "$(awk '{ printf "%d", $1 * 1000 }' /proc/uptime)" -ge "$end" ] && break
  done
  awk '$1 == 0 { first[$2] = $3 } { last[$2] = $3 }
       END { for (t in last) total += last[t] - first[t]; printf "%d\n", total }' "$samples"
}
shell_rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$SHELL_PID/status"; }
# Voluntary context switches of each of the shell's threads: "thread-id count" lines.
shell_thread_switches() {
  local t n
  for t in /proc/"$SHELL_PID"/task/*; do
    n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    [ -n "$n" ] && echo "${t##*/} $n"
  done
}
# How many more switches the threads of both lists (files $1, $2) made in between.
threads_switched() {
  awk 'NR == FNR { before[$1] = $2; next } ($1 in before) { total += $2 - before[$1] }
       END { print total + 0 }' "$1" "$2"
}
