#!/usr/bin/env bash
# The level editor end to end, headless, on a fresh data folder: the first
# run (scripts/editor/build.lobby) builds a map with the driver's clicks on
# the grid and palette buttons and saves it; the second (reopen.lobby) opens
# the editor again on the same folder, which rebuilds the saved map, and asks
# for a test play. The third (build-and-test.lobby, on a folder of its own)
# builds a mission map with one enemy tank and plays its test: the player's
# tree destroys the enemy, drives to the exit, over the bridges onto the new
# entrance, through the second run to the exit again, and the finish alert
# leads back to the editor. The fourth (bricks.lobby) builds a mission map
# with a wall of bricks, a pair of wormholes and a board whose text it types
# after a tap on the board, and test-plays it: shots break the wall's
# bricks, the tank crosses a wormhole and passes the board, which shows its
# text as typed. Exits 0 only when the saved record holds level 0
# of 15 x 10 filled with ground ("21":"0-;95"), the second run reads back the
# very same record, both runs show the single-play test alert, and the test
# play comes back to the editor with both exits opened.
# TANKGAME=path runs a given build instead of building (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${TANKGAME:-}" ]]; then
    bash scripts/setup.sh
    BUILD_DIR=${BUILD_DIR:-build/release}
    cmake -S . -B "$BUILD_DIR" $(bash scripts/generator.sh "$BUILD_DIR") -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame
    TANKGAME="$BUILD_DIR"/apps/tankgame/tankgame
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "editor.sh: $*" >&2
    exit 1
}

# Runs one script in the editor scene on a device (the phone unless named),
# with any further options.
run() {
    local name=$1 device=${2:-phone}
    shift $(($# < 2 ? $# : 2))
    echo "== $name"
    if ! "$TANKGAME" --quiet --scene ConstructScene --script "scripts/editor/$name.lobby" --data-dir "$work/$device" \
        "$@" >"$work/$name.out" 2>"$work/$name.err"; then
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

# The test play: 600 s of game time at most, which runs much faster than that.
run build-and-test tester --seconds 600
expect() {
    grep -Fxq -- "$1" "$work/build-and-test.out" || fail "the test play did not print: $1"
}
expect "scene ConstructTestScene"
expect "construct: the map slides in"
expect "construct: the map's E1 tank is destroyed; 0 enemy tanks left"
expect "construct: the player's tank heads for the exit"
expect "construct: the exit opens: the bridges slide in"
expect "construct: the map slides in again"
expect "construct: the exit opens: the test is complete"
sed -n '/^alert 完成测试，点击确定返回测试场景$/,$p' "$work/build-and-test.out" | grep -Fxq "scene ConstructScene" ||
    fail "the finish alert did not lead back to the editor"
echo "editor.sh: the test play ran the mission map twice and came back to the editor"

# Bricks, wormholes and a board, typed after a tap on it, on a device of its own.
run bricks builder --seconds 600
saved=$(sed -n 's/^map saved //p' "$work/bricks.out")
[[ "$saved" == *'"data_config":{"62_0":["前方 \"砖墙\" <b>wall</b> ahead"]'* ]] ||
    fail "the saved map does not keep the board's text as typed"
bricks() {
    grep -Fxq -- "$1" "$work/bricks.out" || fail "the bricks test play did not print: $1"
}
grep -q '^brick at (8, 1, [34]): quadrant [0-3] broken$' "$work/bricks.out" ||
    fail "no shot broke a quadrant of the wall's bricks"
bricks 'board 前方 "砖墙" <b>wall</b> ahead'
grep -q "^wormhole the player's tank comes out at " "$work/bricks.out" || fail "the player's tank crossed no wormhole"
bricks "construct: the exit opens: the test is complete"
echo "editor.sh: the bricks map's shots broke bricks, the tank crossed a wormhole and passed the board"
