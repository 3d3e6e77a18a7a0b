#!/usr/bin/env bash
# Two players of one accountd form a team room through the headless lobby
# driver (scripts/lobby/team-*.lobby): each device first logs in as a
# visitor (the host first, so the host is the server's first player and the
# friend its second), then both run at once: the host asks the friend to be
# friends, opens a team room and invites the friend, who confirms; both are
# shown the two seats; the host sends a comment that the friend is shown;
# both get ready; the friend leaves the room, is invited again and is
# removed by the host. Exits 0 only when each device prints the lines it
# should. TANKGAME=path and ACCOUNTD=path run given builds instead of
# building (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${TANKGAME:-}" || -z "${ACCOUNTD:-}" ]]; then
    bash scripts/setup.sh
    BUILD_DIR=${BUILD_DIR:-build/release}
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame accountd
    TANKGAME="$BUILD_DIR"/apps/tankgame/tankgame
    ACCOUNTD="$BUILD_DIR"/apps/accountd/accountd
fi
work=$(mktemp -d)
server=
host=
cleanup() {
    [[ -n "$host" ]] && kill "$host" 2>/dev/null || true
    [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# A fresh scramble key shared by the server and the devices of this run only.
GAME_ACCOUNT_KEY=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export GAME_ACCOUNT_KEY

"$ACCOUNTD" --port 0 --quiet --data-dir "$work/server" >"$work/server.out" 2>"$work/server.err" &
server=$!
address=
for _ in $(seq 1 300); do
    address=$(sed -n 's/^accountd listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/server.out")
    [[ -n "$address" ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$address" ]]; then
    echo "team.sh: accountd did not start:" >&2
    tail -n 5 "$work/server.err" >&2
    exit 1
fi

# Starts one script on a device; the output goes to $work/NAME.out.
start() {
    local name=$1 device=$2 script=$3
    "$TANKGAME" --quiet --server "$address" --script "scripts/lobby/$script.lobby" --data-dir "$work/$device" \
        >"$work/$name.out" 2>"$work/$name.err"
}
# Shows a run's output and fails unless each expected line appears, in
# order.
check() {
    local name=$1
    shift
    echo "== $name"
    cat "$work/$name.out"
    local from=1 expected at
    for expected in "$@"; do
        at=$(tail -n +"$from" "$work/$name.out" | grep -n -m1 -F -x -- "$expected" | cut -d: -f1 || true)
        if [[ -z "$at" ]]; then
            echo "team.sh: the $name run did not print '$expected' where it should" >&2
            grep '^tankgame:' "$work/$name.err" >&2 || tail -n 5 "$work/$name.err" >&2
            exit 1
        fi
        from=$((from + at))
    done
}

for device in host guest; do
    if ! start "$device-first" "$device" first-run; then
        check "$device-first"
        echo "team.sh: the $device's first run failed" >&2
        exit 1
    fi
done
start host-team host team-host &
host=$!
guest_code=0
start guest-team guest team-guest || guest_code=$?
host_code=0
wait "$host" || host_code=$?
host=
for run in "host-team $host_code" "guest-team $guest_code"; do
    set -- $run
    [[ $2 -eq 0 ]] && continue
    check host-team
    check guest-team
    echo "team.sh: the $1 run failed:" >&2
    grep '^tankgame:' "$work/$1.err" >&2 || tail -n 5 "$work/$1.err" >&2
    exit 1
done
check host-team "scene 1Home" "view Friends presented" "view MatchTeam presented" "view InviteFriend presented"
check guest-team "scene 1Home" "view ConfirmAddFriend presented" "view MatchTeamConfirmInvite presented" \
    "view MatchTeam presented" "barrage hello from the host" "seats none" "alert 您已离开房间" \
    "view MatchTeamConfirmInvite presented" "seats none" "alert 您已被房主移除"
for name in host-team guest-team; do
    if ! grep -q -E '^seats [^,]+ [A-Za-z]+, [^,]+ [A-Za-z]+$' "$work/$name.out"; then
        echo "team.sh: the $name run was never shown two seats" >&2
        exit 1
    fi
done
echo "team.sh: both players formed the room and saw what they should"
