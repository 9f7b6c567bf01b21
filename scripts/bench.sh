#!/bin/bash
# Installs what Tolvane needs, builds it with optimisation and runs the benchmarks, each
# printing its own figures beside the reference tool it is measured against. Run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/deps.sh
./scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_BENCH=ON

. scripts/services.sh
services_start

echo "== decoding and rebuilding a 6000 x 4000 JPEG"
build/bench/decodebench
echo "== what orientation and colour conversion add to showing a 6000 x 4000 JPEG"
QT_QPA_PLATFORM=offscreen build/bench/finishbench
echo "== showing a 12 MP HEIC and a WebP beside heif-convert and dwebp"
QT_QPA_PLATFORM=offscreen build/bench/photoformatbench
echo "== opening a tree of 100,000 image files, in the C locale and in French"
LANG=C LC_ALL=C QT_QPA_PLATFORM=offscreen build/bench/listbench
LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 QT_QPA_PLATFORM=offscreen build/bench/listbench
echo "== saving a playlist of 100,000 entries, reading it back, and stopping a walk with Esc"
QT_QPA_PLATFORM=offscreen build/bench/playlistbench
echo "== printing a 6000 x 4000 photo on 10 x 15 cm"
QT_QPA_PLATFORM=offscreen build/bench/printbench "$TOLVANE_CUPS_QUEUE"
echo "== turning a 6000 x 4000 photo a quarter turn on the print page, beside djpeg"
DISPLAY="$TOLVANE_TEST_DISPLAY" build/bench/turnbench
echo "== stepping through photos on the print page: answering, the next photo, the first one, memory over 200"
DISPLAY="$TOLVANE_TEST_DISPLAY" build/bench/stepbench
echo "== printing all of 50 photos of 6000 x 4000 on 10 x 15 cm, beside djpeg -scale 1/2"
QT_QPA_PLATFORM=offscreen build/bench/printallbench "$TOLVANE_CUPS_QUEUE" 50
echo "== answering while printing: the printer box, the print dialog, a 24 MP photo, a job followed, print all of 50, closing"
DISPLAY="$TOLVANE_TEST_DISPLAY" build/bench/pipelinebench "$TOLVANE_CUPS_QUEUE" 50
echo "== saving and loading the preferences with 200 paper formats, in each store"
QT_QPA_PLATFORM=offscreen build/bench/prefsbench
echo "== start-up with a 6000 x 4000 photo on the command line, beside a minimal Qt window (French)"
# With avahi-daemon running (it needs a system D-Bus), as on a desktop, CUPS searches the network
# for printers: the window must not wait for that.
pgrep -x avahi-daemon >/dev/null || echo "(avahi-daemon is not running: CUPS answers faster than on a desktop)"
DISPLAY="$TOLVANE_TEST_DISPLAY" LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 build/bench/startbench
