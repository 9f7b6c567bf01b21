#!/bin/sh
# Configures and builds Tolvane in ./build (extra arguments go to cmake's configure step).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build "$@"
cmake --build build -j"$(nproc)"
