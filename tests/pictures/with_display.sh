#!/usr/bin/env bash
# Runs a command on the display there is, or on a virtual one (Xvfb, the size of a
# 10-inch tablet's screen) when there is none, so that picture tests run on machines
# without a screen. Mesa draws in software: the same pictures on every machine.
set -euo pipefail
export LIBGL_ALWAYS_SOFTWARE=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
