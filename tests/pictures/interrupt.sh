#!/usr/bin/env bash
# Ctrl+C on a running window: the program ends cleanly (status 0) and the settings it
# changed are saved. Runs under with_display.sh.
#   interrupt.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
LANG=es_ES.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= "$program" --data-dir "$data" &
pid=$!
# The first start detects the language and stores it in its first frames; give it time.
for _ in $(seq 1 100); do
  [ -f "$data/settings.json" ] && break
  sleep 0.1
done
sleep 0.5
kill -INT "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status after Ctrl+C, not 0"
  exit 1
fi
if ! grep -q '"ES"' "$data/settings.json"; then
  echo "the settings were not saved: $(cat "$data/settings.json" 2>/dev/null || echo 'no file')"
  exit 1
fi
echo "ended cleanly with the settings saved"
