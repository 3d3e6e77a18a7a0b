#!/usr/bin/env bash
# Builds the Debug configuration with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test program in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build/asan}
# Line tables (-g1) are enough for the sanitizers' reports and keep the
# objects and the links of the large test programs much smaller.
cmake -S . -B "$BUILD_DIR" $(bash scripts/generator.sh "$BUILD_DIR") -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=OFF -DGAME_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$BUILD_DIR" -j"$(bash scripts/jobs.sh)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
