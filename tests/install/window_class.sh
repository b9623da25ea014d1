#!/usr/bin/env bash
# The program's window carries the class the desktop entry names as StartupWMClass, by
# which a desktop links the running window to the entry and its icon. The window is
# looked for by its title, so the test runs on a virtual display of its own (Xvfb), where
# no other window can carry that title; the display's number is spread by the process id,
# as in tests/pictures/with_display.sh.
#   window_class.sh PROGRAM DESKTOP_ENTRY WORK_DIR
set -euo pipefail
if [ -z "${TAVIK_OWN_DISPLAY:-}" ]; then
  export TAVIK_OWN_DISPLAY=1 LIBGL_ALWAYS_SOFTWARE=1
  exec xvfb-run -a -n $((100 + ($$ % 3000) * 10)) -s "-screen 0 1280x800x24 -noreset" "$0" "$@"
fi
source "$(dirname "$0")/support.sh"
program=$1
entry=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || fail "$entry has no StartupWMClass"
title=$(sed -n 's/^Name=//p' "$entry")

"$program" --data-dir "$work/data" --seconds 120 >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
found=""
for _ in $(seq 1 1200); do
  found=$(xprop -name "$title" WM_CLASS 2>/dev/null) && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed: $(cat "$work/output.txt")"
  sleep 0.05
done
[ -n "$found" ] || fail "no window named '$title' within 60 s"
# WM_CLASS(STRING) = "instance", "class"
grep -qxF "WM_CLASS(STRING) = \"$class\", \"$class\"" <<<"$found" || fail "the window's class is not $class: $found"
echo "the window '$title' has the class $class"
