#!/usr/bin/env bash
# The manual page: groff and man read it with no warning at several widths, and it
# documents every option the program's --help lists and the files it uses.
#   check_manual.sh PAGE PROGRAM
set -euo pipefail
source "$(dirname "$0")/support.sh"
page=$1
program=$2

warnings=$(groff -ww -man -z -Tutf8 "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
for width in 60 80 120; do
  warnings=$(MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns at $width columns: $warnings"
done

options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "$program --help lists no option"
# Each option heads an item of its own: ".B \-\-headless", ".BI \-\-seconds " S"".
for option in $options; do
  grep -qE "^\.(B|BI|BR) $(sed 's/-/\\\\-/g' <<<"$option")( |$)" "$page" ||
    fail "the manual page has no item for $option"
done
for file in 'XDG_CONFIG_HOME/tavik/settings.json' 'share/tavik/resources'; do
  grep -qF "$file" "$page" || fail "the manual page does not name $file"
done
echo "the manual page reads cleanly and describes: $(tr '\n' ' ' <<<"$options")"
