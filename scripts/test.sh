#!/bin/bash
# Installs what Tolvane needs, builds it and runs the whole test suite; then runs the threaded
# tests once more under ThreadSanitizer; then builds it again with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole suite once more there, and
# runs every fuzz target for a short while from the seed corpus kept in the tree. Any failing
# test, sanitizer report or fuzzer finding fails the run. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

./scripts/deps.sh
./scripts/build.sh -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON

. scripts/services.sh
services_start

cd "$root/build"
ctest --output-on-failure -j"$jobs"

# --- the threaded tests under the thread sanitizer ------------------------------------------
# Only the tests labelled tsan (the opening workers and their channel, the picture loader), in a small clang build
# of their own: a few minutes. It cannot share a build with the address sanitizer.
cd "$root"
cmake -S . -B build-tsan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DTOLVANE_TSAN=ON -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_FUZZ=OFF
cmake --build build-tsan -j"$jobs" --target tsan_tests
(cd build-tsan && ctest --output-on-failure -j"$jobs" -L tsan)

# --- the same suite under the sanitizers ---------------------------------------------------
# One clang build serves both the suite and the fuzz targets (libFuzzer needs clang). Light
# optimisation and line tables only keep it quick to build; no benchmarks here.
cd "$root"
cmake -S . -B build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_FUZZ=ON
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The tests that drive the real program on the X server run alone: slowed by the sanitizers,
# they would otherwise race their own time limits.
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE xvfb && ctest --output-on-failure -L xvfb)

# --- short fuzz runs ------------------------------------------------------------------------
# Thirty seconds each, a group at a time (two or three). What a run finds goes to
# a scratch folder; the seeds in fuzz/corpus stay as they are. A finding is printed with the
# input that caused it.
# Leaks inside the system's libraries (libheif's AV1 decoder) are not ours to report, as in the
# suite.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
scratch=$(mktemp -d)
fuzz_one() {
  local name=$1
  mkdir -p "$scratch/$name"
  if ! "build-asan/fuzz/${name}fuzz" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$scratch/$name-" "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz target $name found a fault; the input is in $scratch" >&2
    return 1
  fi
  grep -h "^Done" "$scratch/$name.log" | sed "s/^/$name: /" || true
}
failed=0
for group in "ini playlist" "link bmp exifwriteback" "jpeg png" "heif webp tiff"; do
  fuzz_pids=()
  for name in $group; do
    fuzz_one "$name" &
    fuzz_pids+=($!)
  done
  for pid in "${fuzz_pids[@]}"; do
    wait "$pid" || failed=1
  done
done
[ "$failed" = 0 ] && rm -rf "$scratch"
exit "$failed"
