#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELUNE_SANITIZE=ON -DVELUNE_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 600

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELUNE_FUZZ=ON -DVELUNE_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
# Each fuzzer's whole output goes to its log; the test log gets its coverage from the seeds and at
# the end, and the log's tail when the fuzzer failed.
mkdir -p build-fuzz/logs
for target in build-fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  # Absolute folders: some fuzzers work in a folder of their own.
  corpus="$PWD/build-fuzz/corpus/$name"
  log="build-fuzz/logs/$name.log"
  mkdir -p "$corpus"
  folders=("$corpus")
  [ -d "build-fuzz/seeds/$name" ] && folders+=("$PWD/build-fuzz/seeds/$name")
  status=0
  "$target" -max_total_time=60 -rss_limit_mb=2048 -print_final_stats=1 "${folders[@]}" >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" | sed "s/^/$name: /" || true
  if [ "$status" -ne 0 ]; then
    echo "$name failed with status $status; the end of $log:"
    tail -n 100 "$log"
    exit "$status"
  fi
done
