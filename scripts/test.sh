#!/bin/bash
# Installs what Tolvane needs, builds it and runs the whole test suite. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/deps.sh
./scripts/build.sh -DTOLVANE_BUILD_TESTS=ON

. scripts/services.sh
services_start

cd "$root/build"
ctest --output-on-failure -j"$(nproc)"
