#!/usr/bin/env bash
# Ctrl+C on a running window: the program ends cleanly (status 0) and writes, as it
# quits, the settings that were not on disk yet. Runs under with_display.sh.
#   interrupt.sh PROGRAM DATA_DIR
#
# So that only the save at quit can have written the file, every save fails until then:
# folders (not empty, so not removed as leftovers) stand where the store would make its
# temporary files, named after the process: the shell below until it becomes the program. The first start stores the
# system's language (Spanish here) in its first frames; its save fails and is logged, and
# the store tries again after 0.5, 1, 2, 4... s. Between two tries the program is stopped
# while it sleeps until its next frame, the folders are taken away, and the program is
# interrupted and let go on: it quits before another frame ends, so the language is on
# disk only if the quit saved it.
set -euo pipefail
program=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
log="$data/output.txt"
# 20 frames a second: a frame leaves most of its 50 ms to the pacer's sleep, even on a busy
# machine.
LANG=es_ES.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= bash -c \
  'mkdir -p "$1"/settings.json.tmp.$$.{0..4095}/in-the-way && exec "$2" --data-dir "$1" --frame-rate 20' \
  interrupt "$data" "$program" >"$log" 2>&1 &
pid=$!
fail() {
  echo "$1"
  kill -CONT "$pid" 2>/dev/null || true
  kill -KILL "$pid" 2>/dev/null || true
  echo "--- the program's output:"
  tail -n 20 "$log"
  exit 1
}

# Waits up to 60 s for a condition (a command), polling; fails with the message.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 1200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before $what"
    sleep 0.05
  done
  fail "no $what within 60 s"
}
wait_for "failed save" grep -q "^error: store: cannot save .*settings\.json" "$log"
[ -e "$data/settings.json" ] && fail "a save went through before the quit"
# Into the quiet stretch between the tries at 3.5 s and 7.5 s after the first failure.
sleep 4

# The main thread's system call while it is stopped: the pacer's sleep is the one place
# of the frame loop after which the next thing the loop does is look for the interrupt.
case "$(uname -m)" in
  x86_64) sleeps="^(230|35) " ;;   # clock_nanosleep, nanosleep
  aarch64) sleeps="^(115|101) " ;;
  *) sleeps="" ;;
esac
stopped() { [ "$(cut -d' ' -f3 "/proc/$pid/stat")" = T ]; }
placed=no
for _ in $(seq 1 500); do
  kill -STOP "$pid"
  wait_for "stop" stopped
  if [ -z "$sleeps" ] || ! [ -r "/proc/$pid/syscall" ]; then
    echo "note: cannot tell where the program stopped; the save at quit may not be the only one"
    placed=unknown
    break
  fi
  if grep -Eq "$sleeps" "/proc/$pid/syscall"; then
    placed=yes
    break
  fi
  kill -CONT "$pid"
  sleep 0.01
done
[ "$placed" = no ] && fail "the program was never caught between two frames"

[ -e "$data/settings.json" ] && fail "a save went through before the quit"
rm -rf "$data"/settings.json.tmp.*
kill -INT "$pid"
kill -CONT "$pid"
# Ended: gone (the shell keeps its status for the wait below), or a zombie.
ended() { ! kill -0 "$pid" 2>/dev/null || [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" = Z ]; }
for _ in $(seq 1 1200); do
  ended && break
  sleep 0.05
done
ended || fail "the program did not end within 60 s of Ctrl+C"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status after Ctrl+C, not 0"
  tail -n 20 "$log"
  exit 1
fi
if ! grep -q '"ES"' "$data/settings.json" 2>/dev/null; then
  echo "the settings were not saved at quit: $(cat "$data/settings.json" 2>/dev/null || echo 'no file')"
  exit 1
fi
echo "ended cleanly with the settings saved at quit"
