#!/usr/bin/env bash
# Installs the component "desktop" (entries and icon) of the build BUILD into a fresh prefix and
# checks it as the desktop reads it: every entry valid, every program an entry starts installed
# by the build, every icon an entry names present in the hicolor theme at each size and scalable.
# Usage: installs_desktop_files.sh BUILD
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --component desktop --prefix "$prefix" >/dev/null

entries=("$prefix"/share/applications/*.desktop)
[ -e "${entries[0]}" ] || { echo "no desktop entry installed"; exit 1; }
status=0
for entry in "${entries[@]}"; do
  name=$(basename "$entry")
  if ! out=$(desktop-file-validate "$entry" 2>&1) || [ -n "$out" ]; then
    echo "$name is not valid: $out"; status=1
  fi
  # The entry's own command and those of its actions.
  while read -r program; do
    [ -x "$build/bin/$program" ] || { echo "$name starts $program, which the build does not make"; status=1; }
  done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -n "$icon" ] || { echo "$name names no icon"; status=1; continue; }
  theme="$prefix/share/icons/hicolor"
  for size in 16 22 24 32 48 64 128 256 512; do
    png="$theme/${size}x${size}/apps/$icon.png"
    [ -s "$png" ] || { echo "$name: no $size-pixel icon $icon"; status=1; }
  done
  svg="$theme/scalable/apps/$icon.svg"
  grep -q '<svg' "$svg" 2>/dev/null || { echo "$name: no scalable icon $icon"; status=1; }
done
# The stay-awake daemon has no window: no entry.
[ ! -e "$prefix/share/applications/app.tavelin.stayawake.desktop" ] || { echo "the daemon has an entry"; status=1; }
[ "$status" = 0 ] && echo "${#entries[@]} desktop entries and their icon installed"
exit "$status"
