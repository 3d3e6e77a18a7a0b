#!/usr/bin/env bash
# Sets up, builds (Release) and runs the client headless: a stand-alone battle
# against AI tanks on the embedded defaults. Extra arguments go to tankgame.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame
"$BUILD_DIR"/apps/tankgame/tankgame "$@"
