#!/usr/bin/env bash
# Prints the CMake generator option for a new build folder: Ninja when it is
# installed, which starts the next job the moment a core frees up (across
# every target at once) and keeps each file's compile time in .ninja_log.
# Prints nothing for a folder already configured, whose generator CMake
# keeps, nor when Ninja is missing (Make then builds the same tree).
#   cmake -S . -B DIR $(bash scripts/generator.sh DIR) ...
set -euo pipefail
dir=${1:?usage: scripts/generator.sh BUILD_DIR}
if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
    echo "-GNinja"
fi
