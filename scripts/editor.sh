#!/usr/bin/env bash
# The level editor end to end, headless, on a fresh data folder: the first
# run (scripts/editor/build.lobby) builds a map with the driver's clicks on
# the grid and palette buttons and saves it; the second (reopen.lobby) opens
# the editor again on the same folder, which rebuilds the saved map, and asks
# for a test play. Exits 0 only when the saved record holds level 0 of
# 15 x 10 filled with ground ("21":"0-;95"), the second run reads back the
# very same record, and both runs show the single-play test alert.
# TANKGAME=path runs a given build instead of building (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${TANKGAME:-}" ]]; then
    bash scripts/setup.sh
    BUILD_DIR=${BUILD_DIR:-build/release}
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame
    TANKGAME="$BUILD_DIR"/apps/tankgame/tankgame
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "editor.sh: $*" >&2
    exit 1
}

# Runs one script in the editor scene on the device.
run() {
    local name=$1
    echo "== $name"
    if ! "$TANKGAME" --quiet --scene ConstructScene --script "scripts/editor/$name.lobby" --data-dir "$work/phone" \
        >"$work/$name.out" 2>"$work/$name.err"; then
        cat "$work/$name.out"
        grep '^tankgame:' "$work/$name.err" >&2 || tail -n 5 "$work/$name.err" >&2
        fail "the $name run failed"
    fi
    cat "$work/$name.out"
}

alert='alert 单人闯关模式，点击确定进入测试'
run build
saved=$(sed -n 's/^map saved //p' "$work/build.out")
[[ -n "$saved" ]] || fail "the build run printed no saved map"
[[ "$saved" == *'"21":"0-;95"'* ]] || fail "the saved map does not fill level 0 of 15 x 10 with ground"
[[ "$saved" == *'"boundXY":{"x":15,"z":10}'* ]] || fail "the saved map's bound is not 15 x 10"
grep -Fxq -- "$alert" "$work/build.out" || fail "the build run did not offer the test play"

run reopen
loaded=$(sed -n 's/^map loaded //p' "$work/reopen.out")
[[ "$loaded" == "$saved" ]] || fail "the reopened editor's record differs from the saved one"
grep -Fxq -- "$alert" "$work/reopen.out" || fail "the reopen run did not offer the test play"
echo "editor.sh: the saved map reopened as saved and is ready for a test play"
