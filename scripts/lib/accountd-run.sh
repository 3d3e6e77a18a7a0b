# Shared by the end-to-end lobby scripts (sourced, not run): builds the two
# programs unless TANKGAME and ACCOUNTD name builds, makes the run's folder
# ($work, removed when the script exits, with the server it started) and a
# fresh scramble key shared by the server and the devices of this run only.
# start_server starts accountd on a free loopback port over $work/server
# (ACCOUNTD_OPTIONS adds options) and sets $address to its HOST:PORT.
if [[ -z "${TANKGAME:-}" || -z "${ACCOUNTD:-}" ]]; then
    bash scripts/setup.sh
    BUILD_DIR=${BUILD_DIR:-build/release}
    cmake -S . -B "$BUILD_DIR" $(bash scripts/generator.sh "$BUILD_DIR") -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target tankgame accountd
    TANKGAME="$BUILD_DIR"/apps/tankgame/tankgame
    ACCOUNTD="$BUILD_DIR"/apps/accountd/accountd
fi
work=$(mktemp -d)
server=
# Processes of the script (devices still running) stopped on the way out.
stop_on_exit=()
cleanup() {
    local pid
    for pid in "${stop_on_exit[@]}" "$server"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
GAME_ACCOUNT_KEY=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export GAME_ACCOUNT_KEY

start_server() {
    # shellcheck disable=SC2086
    "$ACCOUNTD" --port 0 --quiet --data-dir "$work/server" ${ACCOUNTD_OPTIONS:-} \
        >"$work/server.out" 2>"$work/server.err" &
    server=$!
    address=
    for _ in $(seq 1 300); do
        # The server may not have made its output file yet.
        address=$(sed -n 's/^accountd listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/server.out" 2>/dev/null || true)
        [[ -n "$address" ]] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z "$address" ]]; then
        echo "$(basename "$0"): accountd did not start:" >&2
        tail -n 5 "$work/server.err" >&2
        exit 1
    fi
}

# expect_lines FILE LINE...: each line appears, whole and in order, in FILE.
expect_lines() {
    local file=$1 from=1 expected at
    shift
    for expected in "$@"; do
        at=$(tail -n +"$from" "$file" | grep -n -m1 -F -x -- "$expected" | cut -d: -f1 || true)
        if [[ -z "$at" ]]; then
            echo "$(basename "$0"): $(basename "$file") does not show '$expected' where it should" >&2
            return 1
        fi
        from=$((from + at))
    done
}
