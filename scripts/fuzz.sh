#!/bin/bash
# Runs every fuzz target of the sanitizer build (build-asan, made by scripts/test.sh) for a
# short while from the seed corpus kept in the tree; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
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
