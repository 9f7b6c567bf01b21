#!/bin/bash
# Installs what Tolvane needs, builds it and runs the whole test suite; then runs the threaded
# tests once more under ThreadSanitizer; then builds it again with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole suite once more there, and
# runs every fuzz target for a short while from the seed corpus kept in the tree. Any failing
# test, sanitizer report or fuzzer finding fails the run.
# Root installs the packages and runs the services (a CUPS scheduler of the run's own, an X
# server); the builds and the tests run as the clone's owner, as scripts/run.sh builds, so that
# the owner can go on building there. A clone owned by root (CI) is built and tested as root;
# a few tests need root (installing the package, mounting a disk, running as another user) and
# say so when they are skipped. Started by an ordinary user, it asks for root through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    echo "Les paquets et les services des tests demandent root : sudo $0"
    exec sudo "$root/scripts/test.sh" "$@"
  fi
  echo "Lancez ce script en tant que root (les paquets et les services des tests le demandent)." >&2
  exit 1
fi
tolvane_tester=$(stat -c %U .)
# Runs a command as the clone's owner, with the run's environment (the services' addresses,
# the sanitizers' settings).
as_tester() {
  if [ "$tolvane_tester" = root ]; then
    "$@"
  else
    runuser -u "$tolvane_tester" -m -- "$@"
  fi
}
# Folders where root wrote files cannot be built on by the owner: said, not changed by root.
. scripts/buildowner.sh
for dir in build build-tsan build-asan; do
  refuse_foreign_build "$dir" "$tolvane_tester"
done
[ "$tolvane_tester" = root ] || echo "Construction et tests sous le nom de $tolvane_tester, à qui appartient ce dossier."

./scripts/deps.sh
as_tester ./scripts/build.sh -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON

. scripts/services.sh
services_start

cd "$root/build"
as_tester ctest --output-on-failure -j"$jobs"

# --- the threaded tests under the thread sanitizer ------------------------------------------
# Only the tests labelled tsan (the opening workers and their channel, the picture loader), in a small clang build
# of their own: a few minutes. It cannot share a build with the address sanitizer.
cd "$root"
as_tester cmake -S . -B build-tsan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DTOLVANE_TSAN=ON -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_FUZZ=OFF
as_tester cmake --build build-tsan -j"$jobs" --target tsan_tests
(cd build-tsan && as_tester ctest --output-on-failure -j"$jobs" -L tsan)

# --- the same suite under the sanitizers ---------------------------------------------------
# One clang build serves both the suite and the fuzz targets (libFuzzer needs clang). Light
# optimisation and line tables only keep it quick to build; no benchmarks here.
cd "$root"
as_tester cmake -S . -B build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_BUILD_FUZZ=ON
as_tester cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The tests that drive the real program on the X server run alone: slowed by the sanitizers,
# they would otherwise race their own time limits.
(cd build-asan && as_tester ctest --output-on-failure -j"$jobs" -LE xvfb && as_tester ctest --output-on-failure -L xvfb)

# --- short fuzz runs ------------------------------------------------------------------------
as_tester ./scripts/fuzz.sh
