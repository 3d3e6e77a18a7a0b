#!/usr/bin/env bash
# An online match end to end: accountd on a free loopback port, and two
# devices that each log in as a visitor, continue into the home scene and
# press the online start (scripts/lobby/match.lobby). accountd pairs them,
# starts a battle host and sends both to it; each device's tank is played by
# its behaviour tree, and both print the same result rows. Exits 0 only when
# both reached the battle and printed the same result. TANKGAME=path and
# ACCOUNTD=path run given builds instead of building (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
ACCOUNTD_OPTIONS="--match-players 2 --battle-seconds ${BATTLE_SECONDS:-20}"
source scripts/lib/accountd-run.sh
start_server

for device in 1 2; do
    "$TANKGAME" --quiet --server "$address" --script scripts/lobby/first-run.lobby --data-dir "$work/device$device" \
        >"$work/first$device.out" 2>"$work/first$device.err" || {
        echo "match.sh: device $device could not log in:" >&2
        grep '^tankgame:' "$work/first$device.err" >&2 || tail -n 5 "$work/first$device.err" >&2
        exit 1
    }
done
pids=()
for device in 1 2; do
    "$TANKGAME" --quiet --server "$address" --script scripts/lobby/match.lobby --data-dir "$work/device$device" \
        >"$work/match$device.out" 2>"$work/match$device.err" &
    pids+=($!)
    stop_on_exit+=($!)
done
failed=0
for device in 1 2; do
    wait "${pids[$((device - 1))]}" || {
        echo "match.sh: device $device's run failed:" >&2
        grep '^tankgame:' "$work/match$device.err" >&2 || tail -n 5 "$work/match$device.err" >&2
        failed=1
    }
done
for device in 1 2; do
    echo "== device $device"
    cat "$work/match$device.out"
done
[[ $failed == 0 ]] || exit 1
for device in 1 2; do
    expect_lines "$work/match$device.out" "scene 1Home" "view SelectGame presented" "scene Game_OL_3" || exit 1
done
grep '^result: ' "$work/match1.out" >"$work/result1"
grep '^result: ' "$work/match2.out" >"$work/result2"
if [[ ! -s "$work/result1" ]] || ! cmp -s "$work/result1" "$work/result2"; then
    echo "match.sh: the two devices did not print the same result" >&2
    exit 1
fi
echo "match.sh: both devices played the same battle and printed the same result"
