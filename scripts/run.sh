#!/usr/bin/env bash
# Installs what is missing, builds the storybook and its resource pack, and starts it.
# Arguments go to the program (see build/tavik --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tavik
exec build/tavik "$@"
