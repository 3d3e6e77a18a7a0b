#!/usr/bin/env bash
# The headless lobby end to end: accountd on a free loopback port with a
# fresh data folder, then one device's two runs of the real scenes through
# the lobby driver (scripts/lobby/*.lobby): the first run agrees to the terms
# and logs in as a visitor, which leads to the tutorial level; the second
# continues as the stored player into the home scene and its pop-ups; the
# third registers an account in the player info view, signs out to the start
# screen and continues from there. Exits 0
# only when each run prints the lines it should. TANKGAME=path and
# ACCOUNTD=path run given builds instead of building (Release) first.
#
# "scripts/lobby.sh levels" plays stand-alone levels from the home scene's
# level selection instead: the tutorial, allowed and paid by accountd, whose
# result view's next button starts the level its win opened; then that level
# again from the selection.
#
# "scripts/lobby.sh rewards" plays the home rewards instead, on a fresh
# player: the first home visit's sign-in and new-player-gift pop-ups, their
# claims (a visitor's sign-in leads to the player info view instead), the
# free supply and the login task with the coins they pay; a second visit the
# same day does not offer the gift again; then accountd and the
# device both run a day later (GAME_TEST_CLOCK_OFFSET, for tests only) and
# both pop-ups are queued again.
#
# "scripts/lobby.sh store" plays the store and the shells instead, against a
# server whose own tables price the normal gift box at 100 coins and fill it
# with 11 HE shells only: three boxes bought with the amount chooser, one
# opened, HE chosen for the E1 tank and upgraded, and the online start's
# match request carrying it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/accountd-run.sh
if [[ "${1:-}" == store ]]; then
    mkdir -p "$work/server/tables"
    python3 - "$work/server/tables" <<'PY'
import json, sys
out = sys.argv[1]
items = json.load(open("assets/Resources/Tables/StoreItems.json"))
items["31"]["cost_count"] = 100
json.dump(items, open(out + "/StoreItems.json", "w"))
rates = json.load(open("assets/Resources/Tables/GiftBoxRate.json"))
rates = {k: v for k, v in rates.items() if v["gift_box_type"] != 0}
rates["1"] = {"id": 1, "gift_box_type": 0, "content_name": "HE", "rate": 100.0, "count": 11,
              "is_default": True, "protect_count": 0, "extra_params": []}
json.dump(rates, open(out + "/GiftBoxRate.json", "w"))
PY
fi
start_server

# Runs one script on the device and checks that each expected line appears,
# in order, among what the device printed; a line given as "text*" matches
# any line that begins with the text, and one given as "!text" must not
# appear at all.
run() {
    local name=$1
    shift
    echo "== $name"
    if ! "$TANKGAME" --quiet --server "$address" --script "scripts/lobby/$name.lobby" --data-dir "$work/phone" \
        >"$work/$name.out" 2>"$work/$name.err"; then
        cat "$work/$name.out"
        echo "lobby.sh: the $name run failed:" >&2
        grep '^tankgame:' "$work/$name.err" >&2 || tail -n 5 "$work/$name.err" >&2
        exit 1
    fi
    cat "$work/$name.out"
    local from=1 expected at
    for expected in "$@"; do
        if [[ "$expected" == !* ]]; then
            if grep -q -F -x -- "${expected#!}" "$work/$name.out"; then
                echo "lobby.sh: the $name run printed '${expected#!}', which it should not" >&2
                exit 1
            fi
            continue
        fi
        if [[ "$expected" == *\* ]]; then
            # "text*": a line that begins with the text
            at=$(tail -n +"$from" "$work/$name.out" | awk -v p="${expected%\*}" 'index($0, p) == 1 { print NR; exit }')
        else
            at=$(tail -n +"$from" "$work/$name.out" | grep -n -m1 -F -x -- "$expected" | cut -d: -f1 || true)
        fi
        if [[ -z "$at" ]]; then
            echo "lobby.sh: the $name run did not print '$expected' where it should" >&2
            exit 1
        fi
        from=$((from + at))
    done
}

if [[ "${1:-}" == rewards ]]; then
    run first-run "scene 0Start" "scene Game_SA_E1_0"
    run rewards "scene 1Home" "view DailyGift presented" "alert 游客账号无法领取签到奖励，请先绑定账号！" \
        "view PlayerInfo presented" "view NewPlayerGift presented" "coins *" "alert Succeeded" \
        "view NewPlayerGift closed" "alert *" "coins *" "view Tasks presented" "coins *" "alert 领取成功"
    # The same day: the gift is not offered again (a visitor's sign-in stays due).
    run rewards-again "scene 1Home" "view DailyGift presented" "view DailyGift closed" "!view NewPlayerGift presented"
    # A day later on both sides.
    kill "$server" && wait "$server" 2>/dev/null || true
    server=
    export GAME_TEST_CLOCK_OFFSET=86400
    start_server
    run rewards-again "scene 1Home" "view DailyGift presented" "view DailyGift closed" "view NewPlayerGift presented"
    echo "lobby.sh: every rewards run printed what it should"
    exit 0
fi

if [[ "${1:-}" == store ]]; then
    run first-run "scene 0Start" "scene Game_SA_E1_0"
    run store "scene 1Home" "view Store presented" "view ChooseAmountView presented" "coins *" \
        "alert Purchase successful" "shell HE level 0 fragments 10" "alert Congratulations! You got High-explosive shell" \
        "view SelectShell presented" "coins *" "shell HE level 1 fragments 0" "alert Succeeded" "view SelectShell closed" \
        "match request E1 with HE"
    echo "lobby.sh: every store run printed what it should"
    exit 0
fi

if [[ "${1:-}" == levels ]]; then
    run first-run "scene 0Start" "scene Game_SA_E1_0"
    # The win's coins and its result view come in either order; the next
    # button of that view then starts the level the win opened.
    run tutorial "scene 1Home" "view SelectStandAlone presented" "scene Game_SA_E1_0" "coins *" "scene Game_SA_E1_1"
    expect_lines "$work/tutorial.out" "scene Game_SA_E1_0" "view LevelResultView presented" "scene Game_SA_E1_1" || exit 1
    run level "scene 1Home" "view SelectStandAlone presented" "scene Game_SA_E1_1"
    echo "lobby.sh: every level run printed what it should"
    exit 0
fi

run first-run "scene 0Start" "view Dialog presented" "view Dialog closed" "scene Game_SA_E1_0"
run second-run "scene 0Start" "scene 1Home" "view DailyGift presented" "view DailyGift closed" \
    "view NewPlayerGift presented" "view NewPlayerGift closed" "view Ranks presented" "rank Honor 1 Tanker*" \
    "view Ranks closed" "view Rename presented" "name Tanker*" "alert 修改昵称与原昵称相同！请确认后再修改" \
    "view Rename closed"
run account "scene 1Home" "view PlayerInfo presented" "view Register presented" "alert Succeeded" \
    "alert Sign out of this account?" "scene 0Start" "scene 1Home"
echo "lobby.sh: every run printed what it should"
