#!/usr/bin/env bash
# A six-player online team fight on this machine: one tankgame hosts on a
# free loopback port and five join it, each tank driven by its AI; the
# processes' lines are shown with the player's name in front, and every
# process ends by printing the same result rows. TANKGAME=path runs a
# given build instead of building (Release) first; MATCH_SECONDS sets the
# match length (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${TANKGAME:-}" ]]; then
    bash scripts/setup.sh
    BUILD_DIR=${BUILD_DIR:-build/release}
    cmake -S . -B "$BUILD_DIR" $(bash scripts/generator.sh "$BUILD_DIR") -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame
    TANKGAME="$BUILD_DIR"/apps/tankgame/tankgame
fi
MATCH_SECONDS=${MATCH_SECONDS:-60}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# A fresh password for this battle only, known to its six processes.
TANKGAME_BATTLE_SECRET=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export TANKGAME_BATTLE_SECRET

"$TANKGAME" --quiet --data-dir "$work/p1" --host 0 --match-seconds "$MATCH_SECONDS" >"$work/p1.out" 2>"$work/p1.err" &
pids+=($!)
port=
for _ in $(seq 1 600); do
    port=$(sed -n 's/^hosting the team fight on port \([0-9]*\).*/\1/p' "$work/p1.out")
    [[ -n "$port" ]] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$port" ]]; then
    echo "battle.sh: the host did not start:" >&2
    cat "$work/p1.err" >&2
    exit 1
fi
for n in 2 3 4 5 6; do
    "$TANKGAME" --quiet --data-dir "$work/p$n" --join "127.0.0.1:$port" --player "$n" >"$work/p$n.out" 2>"$work/p$n.err" &
    pids+=($!)
done
tail -q -n +1 -f "$work"/p1.out | sed -u 's/^/[host] /' &
tailer=$!
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        failed=1
        echo "battle.sh: player $((i + 1)) failed:" >&2
        grep -v '^\[netcode\]' "$work/p$((i + 1)).err" | tail -n 5 >&2 || true
    fi
done
kill "$tailer" 2>/dev/null || true
pids=()
for n in 2 3 4 5 6; do
    if ! cmp -s <(grep '^result:' "$work/p1.out") <(grep '^result:' "$work/p$n.out"); then
        echo "battle.sh: player $n printed other result rows:" >&2
        grep '^result:' "$work/p$n.out" >&2 || true
        failed=1
    fi
done
[[ $failed -eq 0 ]] && echo "all six players printed the same result"
exit $failed
