#!/bin/bash
# Installs what Tolvane needs, builds it and runs the whole test suite. Run as root on Debian 12.
# The services the tests use (an X server for real drags) are started here and stopped by
# their pid when the run ends, whatever its outcome.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/deps.sh
./scripts/build.sh -DTOLVANE_BUILD_TESTS=ON

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# An X server of our own for the tests that need a real one (drag and drop between programs).
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export TOLVANE_TEST_DISPLAY="$display"

cd "$root/build"
ctest --output-on-failure -j"$(nproc)"
