#!/usr/bin/env bash
# An install of the build tree, run from where it was installed, and taken away again.
#   installed_run.sh BUILD_TREE WORK_DIR INSTALLED_FILES
#
# Installs into WORK_DIR/root with DESTDIR and prefix /usr, and into WORK_DIR/prefix with
# --prefix alone. The installed program tells its version and options without a display,
# starts headless with no --resources, writes nothing but its settings under the user's
# home, and refuses a pack that is missing or has lost files with one line naming the
# folder. Removing the files the install wrote leaves no file behind.
set -euo pipefail
source "$(dirname "$0")/support.sh"
build=$1
work=$2
list=$3
rm -rf "$work"
mkdir -p "$work"

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
expect_files "$root/usr" "$list"
while read -r rel; do
  size=$(sed -E 's|.*/hicolor/([0-9]+)x[0-9]+/.*|\1|' <<<"$rel")
  file "$root/usr/$rel" | grep -q "PNG image data, $size x $size," || fail "$rel is not $size pixels square: $(file "$root/usr/$rel")"
done < <(grep -E '/hicolor/[0-9]+x[0-9]+/' "$list")
pack=$root/usr/share/tavik/resources
[ ! -e "$pack/Fonts" ] || fail "the fonts were copied into the installed pack"
program=$root/usr/bin/tavik
# The stories pages of the get-a-cube button: unless a hosted copy was configured, a folder
# of the pack, which the program resolves against the pack it runs with (here, this one).
base=$(sed -n 's/.*"base": *"\([^"]*\)".*/\1/p' "$pack/Cube/stories.json")
case "$base" in
  *:*) ;;
  *) for lang in en es; do
       [ -f "$pack/$base/$lang/stories/index.html" ] || fail "the installed pack has no $base/$lang/stories/index.html"
     done ;;
esac

run_as_user "$work/home" "$program" --version
[ "$status" -eq 0 ] && grep -qE "^tavik [0-9]+\.[0-9]+\.[0-9]+$" <<<"$output" || fail "--version gave status $status: $output"
run_as_user "$work/home" "$program" --help
[ "$status" -eq 0 ] && grep -q "^usage: tavik" <<<"$output" || fail "--help gave status $status: $output"

# The run changes nothing in the installed tree, and writes its settings, nothing else,
# under the user's folders.
touch "$work/before-the-run"
sleep 0.05  # past the granularity of file times, so that a change shows as newer
expect_start "$work/home" "$program"
changed=$(find "$root" -newer "$work/before-the-run")
[ -z "$changed" ] || fail "the run changed the installed tree: $changed"
elsewhere=$(find "$work/home" -type f -not -path "$work/home/.config/tavik/*")
[ -z "$elsewhere" ] || fail "the run wrote outside its settings folder: $elsewhere"
[ -f "$work/home/.config/tavik/settings.json" ] || fail "no settings under ~/.config/tavik"

# A broken pack: refused before any window opens (no display here, yet the pack is named).
expect_refusal() {
  run_as_user "$work/home" "$program"
  [ "$status" -eq 1 ] || fail "with $1 the program ended with status $status, not 1: $output"
  [ "$output" = "$2" ] || fail "with $1 the program said: $output
instead of: $2"
}
victim=$(sed -n 's/^ *"\(Images\/[^"]*\)",\{0,1\}$/\1/p' "$pack/pack.json" | head -n 1)
[ -n "$victim" ] || fail "the pack's marker lists no picture"
mv "$pack/$victim" "$work/held"
expect_refusal "$victim missing" "tavik: the resource pack $pack is incomplete: $victim is missing"
mv "$work/held" "$pack/$victim"
mv "$pack/pack.json" "$work/held"
expect_refusal "no marker" \
  "tavik: the resource pack $pack is not whole: it has no pack.json, which the content build writes last"
mv "$pack" "$work/held-pack"
expect_refusal "no pack" "tavik: no resource pack in $root/usr/bin/resources or $pack: install the program again, or run with --resources DIR"

# --prefix alone; then every file the install wrote is removed, and none is left.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install-prefix.log"
expect_files "$prefix" "$list"
expect_start "$work/home-prefix" "$prefix/bin/tavik"
while read -r file || [ -n "$file" ]; do  # its last line has no line end
  rm -f "$file"
done <"$build/install_manifest.txt"
left=$(find "$prefix" -not -type d)
[ -z "$left" ] || fail "files are left after removing those the install wrote: $left"
echo "installed, run and removed cleanly"
