#!/usr/bin/env bash
# Longer fuzz runs than the suite's: every target for the given number of seconds (default 300),
# starting from the committed seeds and the inputs earlier runs found (build-fuzz/tests/fuzz/found).
# A crash leaves its input as build-fuzz/tests/fuzz/crash-*; keep it under the target's seeds once
# the fault is mended.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQZ_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz --target qz_fuzz_targets
cd build-fuzz/tests/fuzz
for target in Fuzz*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  mkdir -p "found/$target"
  echo "== $target, $seconds s"
  ./"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "found/$target" "../../../tests/fuzz/seeds/$target" 2>&1 | grep -E '^(#|stat::|==|SUMMARY)' | tail -4 ||
    true
done
ls crash-* timeout-* 2>/dev/null && { echo "inputs that broke a target are listed above"; exit 1; }
echo "no crash, no time-out"
