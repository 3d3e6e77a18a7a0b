#!/usr/bin/env bash
# Builds the fuzz configuration (clang; the layers each target links, instrumented for
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs fuzz targets on
# their seed corpora.
#
#   bash scripts/fuzz.sh TARGET SECONDS   one target, e.g. prefs_file_fuzz 300
#   bash scripts/fuzz.sh --all SECONDS    every target in turn (the CI smoke run)
#   bash scripts/fuzz.sh --build          build only
#
# Seeds are read from fuzz/corpus/TARGET; what the run discovers goes to a
# scratch folder, so the shipped seeds stay as they are. A crash, leak or
# timeout makes the script fail and leaves the reproducer in the scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build/fuzz}
CXX_BIN=${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}
JOBS=${FUZZ_JOBS:-6}
# Inputs up to this long: deep enough to pass the 512-level JSON depth limit
# inside a frame, which the default length (taken from the seeds) never reaches.
MAX_LEN=${FUZZ_MAX_LEN:-16384}

build() {
    # Line tables are all a crash report needs, and -O1 keeps the build short.
    cmake -S . -B "$BUILD_DIR" $(bash scripts/generator.sh "$BUILD_DIR") -DCMAKE_CXX_COMPILER="$CXX_BIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DGAME_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
    local targets
    targets=$(ls fuzz/*.cpp | sed 's|fuzz/\(.*\)\.cpp|fuzz_\1|')
    # shellcheck disable=SC2086
    cmake --build "$BUILD_DIR" -j"$JOBS" --target $targets
}

run() {
    local target=$1 seconds=$2
    local exe="$BUILD_DIR/fuzz/fuzz_$target"
    [[ -x "$exe" ]] || { echo "no fuzz target $target (looked for $exe)" >&2; exit 2; }
    local scratch
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_$target.XXXXXX")
    mkdir -p "$scratch/corpus"
    echo "== $target for ${seconds}s (scratch $scratch)"
    (cd "$scratch" && "$OLDPWD/$exe" -max_total_time="$seconds" -max_len="$MAX_LEN" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$scratch/corpus" "$OLDPWD/fuzz/corpus/$target" 2>&1 | tail -15)
    local rc=${PIPESTATUS[0]}
    if ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* >/dev/null 2>&1; then
        echo "fuzz target $target failed; reproducer in $scratch" >&2
        exit 1
    fi
    rm -rf "$scratch"
    return "$rc"
}

case "${1:-}" in
    --build) build ;;
    --all)
        build
        for src in fuzz/*.cpp; do
            t=$(basename "$src" .cpp)
            run "$t" "${2:-15}"
        done ;;
    ""|-h|--help) sed -n 2,12p "$0"; exit 2 ;;
    *)
        [[ $# -eq 2 && "$2" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2; exit 2; }
        build
        run "$1" "$2" ;;
esac
