#!/usr/bin/env bash
# Builds the Debug configuration with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test program in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/asan}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=OFF -DGAME_WERROR=ON >/dev/null
# Sanitizer links of the test programs take up to about 3 GiB each: run no more
# jobs than the free memory holds, so a small machine does not kill the linker.
JOBS=$(nproc)
MEM_JOBS=$(awk '/MemAvailable/ {print int($2 / 3145728)}' /proc/meminfo 2>/dev/null || echo "$JOBS")
if [ "${MEM_JOBS:-0}" -ge 1 ] && [ "$MEM_JOBS" -lt "$JOBS" ]; then JOBS=$MEM_JOBS; fi
cmake --build "$BUILD_DIR" -j"$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
