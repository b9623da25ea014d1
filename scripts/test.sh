#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test;
# then builds the unit tests once more with the address and undefined-behaviour
# sanitizers and runs them. Exits non-zero on any failure. Each phase prints how long it
# took.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# phase NAME COMMAND...: runs the command, then prints "== NAME: M min S s".
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  local took=$((SECONDS - start))
  echo "== $name: $((took / 60)) min $((took % 60)) s"
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_WARNINGS_AS_ERRORS=ON
  cmake --build build -j "$jobs"
}
sanitized_build() {
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZE=ON \
        -DTAVIK_WARNINGS_AS_ERRORS=ON -DTAVIK_BUILD_BENCH=OFF
  cmake --build build-sanitize -j "$jobs" --target tavik_unit_tests
}
sanitized_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 600 -L unit
}

phase "build" build
phase "tests" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
phase "sanitizer build (unit tests only)" sanitized_build
phase "sanitizer tests" sanitized_tests
