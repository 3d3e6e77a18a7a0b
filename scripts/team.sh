#!/usr/bin/env bash
# Two players of one accountd form a team room through the headless lobby
# driver (scripts/lobby/team-*.lobby): each device first logs in as a
# visitor (the host first, so the host is the server's first player and the
# friend its second), then both run at once: the host asks the friend to be
# friends, opens a team room and invites the friend, who confirms; both are
# shown the two seats; the host sends a comment that the friend is shown;
# both get ready and the host starts the room's battle, which both play
# (each printing the same result rows) before they are back in the room;
# the friend leaves the room, is invited again and is removed by the host. Exits 0 only when each device prints the lines it
# should. TANKGAME=path and ACCOUNTD=path run given builds instead of
# building (Release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
ACCOUNTD_OPTIONS="--battle-seconds ${BATTLE_SECONDS:-20}"
source scripts/lib/accountd-run.sh
start_server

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
    if ! expect_lines "$work/$name.out" "$@"; then
        grep '^tankgame:' "$work/$name.err" >&2 || tail -n 5 "$work/$name.err" >&2
        exit 1
    fi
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
stop_on_exit+=("$host")
guest_code=0
start guest-team guest team-guest || guest_code=$?
host_code=0
wait "$host" || host_code=$?
stop_on_exit=()
for run in "host-team $host_code" "guest-team $guest_code"; do
    set -- $run
    [[ $2 -eq 0 ]] && continue
    check host-team
    check guest-team
    echo "team.sh: the $1 run failed:" >&2
    grep '^tankgame:' "$work/$1.err" >&2 || tail -n 5 "$work/$1.err" >&2
    exit 1
done
check host-team "scene 1Home" "view Friends presented" "view MatchTeam presented" "view InviteFriend presented" \
    "view SelectGame presented" "scene Game_OL_3" "scene 1Home" "view MatchTeam presented"
check guest-team "scene 1Home" "view ConfirmAddFriend presented" "view MatchTeamConfirmInvite presented" \
    "view MatchTeam presented" "barrage hello from the host" "scene Game_OL_3" "scene 1Home" \
    "view MatchTeam presented" "seats none" "alert 您已离开房间" \
    "view MatchTeamConfirmInvite presented" "seats none" "alert 您已被房主移除"
for name in host-team guest-team; do
    if ! grep -q -E '^seats [^,]+ [A-Za-z]+, [^,]+ [A-Za-z]+$' "$work/$name.out"; then
        echo "team.sh: the $name run was never shown two seats" >&2
        exit 1
    fi
done
grep '^result: ' "$work/host-team.out" >"$work/host-result"
grep '^result: ' "$work/guest-team.out" >"$work/guest-result"
if [[ ! -s "$work/host-result" ]] || ! cmp -s "$work/host-result" "$work/guest-result"; then
    echo "team.sh: the two players did not print the same result of the room's battle" >&2
    exit 1
fi
echo "team.sh: both players formed the room, played its battle and saw what they should"
