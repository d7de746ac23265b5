#!/usr/bin/env bash
# Fails, listing them, when processes whose home (or XDG folder) lies under HOMES still run, and
# ends them.  Usage: leaves_nothing_running.sh HOMES
set -u
homes=$1
left=()
for environ in $(grep -lzF "HOME=$homes/" /proc/[0-9]*/environ 2>/dev/null); do
  pid=${environ#/proc/}
  left+=("${pid%/environ}")
done
[ ${#left[@]} = 0 ] && { echo "nothing left running"; exit 0; }
echo "left running:"
ps -o pid,ppid,etime,args -p "$(IFS=,; echo "${left[*]}")"
kill -KILL "${left[@]}" 2>/dev/null
exit 1
