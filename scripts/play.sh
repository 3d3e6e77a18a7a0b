#!/usr/bin/env bash
# Sets up, builds (Release) and runs the client headless on the embedded
# defaults: a stand-alone level against AI tanks, played to victory or
# defeat, its events printed as plain lines. Extra arguments go to tankgame
# (--level NAME, --seed N, --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame
"$BUILD_DIR"/apps/tankgame/tankgame "$@"
