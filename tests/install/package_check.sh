#!/usr/bin/env bash
# The Debian package, looked into and unpacked.
#   package_check.sh PACKAGE_DIR WORK_DIR INSTALLED_FILES
#
# It holds every file INSTALLED_FILES names (under /usr) and no copy of the fonts, depends
# on the font packages and on the libraries the program links, and unpacked into a folder
# gives a program that starts headless from there.
set -euo pipefail
source "$(dirname "$0")/support.sh"
shopt -s nullglob
debs=("$1"/tavik_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "not one package in $1: ${debs[*]:-none}"
deb=${debs[0]}
work=$2
list=$3
rm -rf "$work"
mkdir -p "$work"

# The paths of the listing, blanks kept: the sixth field onwards.
dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//' >"$work/contents"
while read -r rel; do
  grep -qxF "./usr/$rel" "$work/contents" || fail "the package lacks /usr/$rel"
done <"$list"
if grep -q "/Fonts/" "$work/contents"; then fail "the package holds copies of the fonts"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-sil-andika fonts-dejavu-core libsdl2-2.0-0 libc6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root"
expect_start "$work/home" "$work/root/usr/bin/tavik"
echo "$(basename "$deb"): $(wc -l <"$work/contents") entries, runs unpacked"
