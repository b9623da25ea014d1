#!/usr/bin/env bash
# Runs a command on the display there is, or on a virtual one (Xvfb, the size of a
# 10-inch tablet's screen) when there is none, so that picture tests run on machines
# without a screen. Mesa draws in software: the same pictures on every machine.
set -euo pipefail
export LIBGL_ALWAYS_SOFTWARE=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
# Tests run many at once: each starts its search for a free display from a number of its
# own (its process id spread out), since two runs of xvfb-run that try the same number at
# the same moment can end up sharing one server with the other's key. -noreset: a server
# that resets when its last client leaves refuses the next one for a moment, and a test
# that opens a second window after closing the first would meet it.
exec xvfb-run -a -n $((100 + ($$ % 3000) * 10)) -s "-screen 0 1920x1200x24 -noreset" "$@"
