#!/usr/bin/env bash
# Installs what is missing, builds with tests (and the benchmarks, so they keep compiling) and runs
# the whole suite through CTest; then runs every test program once more as a whole, in shuffled
# order, so that state one test leaves behind for another cannot hide; and, where clang and its
# libFuzzer are at hand, gives every fuzz target a short run from its committed seeds.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DQZ_BUILD_TESTS=ON -DQZ_BUILD_BENCH=ON
cmake --build build
cd build
status=0
summary=$(mktemp)
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@" | tee "$summary" || status=1

echo "Each test program as a whole, in shuffled order:"
failed=()
passed=0
while IFS= read -r program; do
  log=$(mktemp)
  if QT_QPA_PLATFORM=offscreen timeout 900 "$program" --gtest_shuffle >"$log" 2>&1; then
    echo "  passed  $program ($(grep -o 'seed of [0-9]*' "$log" | head -1))"
    passed=$((passed + 1))
  else
    echo "  FAILED  $program"
    cat "$log"
    failed+=("$program")
  fi
  rm -f "$log"
done < <(find tests -type f -name '*_test' -perm -u+x | sort)
if [ ${#failed[@]} -gt 0 ]; then
  echo "Shuffled runs failed: ${failed[*]}"
  status=1
fi
echo "shuffled: $passed passed, ${#failed[@]} failed"

cd ..
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if command -v clang++ >/dev/null &&
   clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQZ_BUILD_FUZZ=ON
  cmake --build build-fuzz --target qz_fuzz_targets
  ctest --test-dir build-fuzz -R '^fuzz\.' --output-on-failure | tee -a "$summary" || status=1
else
  echo "clang's libFuzzer is not at hand: the fuzz targets are not run"
fi
rm -rf "$probe"

# One line for the whole run: every CTest case, the suite's and the fuzz targets'.
read -r total failed < <(sed -n 's/.* \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$summary" |
  awk '{t += $1; f += $2} END {print t + 0, f + 0}')
rm -f "$summary"
echo "all: $((total - failed)) passed, $failed failed"
exit $status
