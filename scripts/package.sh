#!/usr/bin/env bash
# Makes the Debian package tavik_<version>_<arch>.deb.
#
#   scripts/package.sh                      builds a Release tree in build-package/tree (after
#                                           installing what is missing) and packages it
#   scripts/package.sh BUILD_TREE [OUT_DIR] packages a tree that is already built, compiling
#                                           nothing (CI packages the tree its tests ran on)
#
# The package goes to OUT_DIR, build-package/ by default; its path is printed last. The
# Release build uses every core, or CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$repo/build-package}
if [ $# -ge 1 ]; then
  tree=$(cd "$1" && pwd)
  if [ ! -f "$tree/CPackConfig.cmake" ]; then
    echo "package.sh: $1 is not a configured build tree of the storybook" >&2
    exit 1
  fi
else
  "$repo/scripts/install-deps.sh"
  tree=$repo/build-package/tree
  cmake -S "$repo" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF -DTAVIK_BUILD_BENCH=OFF
  cmake --build "$tree" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/tavik_*.deb
# CPack installs the tree into a staging folder of its own (stripped, under /usr) and
# packs that; the staging folder goes afterwards.
cpack --config "$tree/CPackConfig.cmake" -B "$out"
rm -rf "$out/_CPack_Packages"
ls "$out"/tavik_*.deb
