#!/usr/bin/env bash
# Builds the whole suite with the address and undefined-behaviour sanitizers in build-sanitize/ and
# runs it. Slower than ./test.sh; run it before a change lands.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-sanitize -G Ninja -DQZ_BUILD_TESTS=ON -DQZ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize
cd build-sanitize
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
